/*
 * Carries the requests of site commands and transfers to one site window. SiteFrameViews turns
 * each into a call on the frame, its bar or its panes and keeps no state beyond the reference, so
 * the frame must outlive it. Notices run the other way round: free functions reach the frame
 * through one pointer for the whole program, which InstallSiteFrameNotices sets and clears.
 * Whoever installs a frame there has to install null before that frame goes.
 */
#include "siteviews/window/site_frame_services.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_map/site_map_view.h"
#include "SiteFTP/definitions/site_status.h"
#include "shell/controls/splitters/site_splitter.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/map/site_view.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/shared/entry/site_window_entry.h"
#include "siteviews/window/site_floater.h"
#include "siteviews/window/site_frame.h"

namespace {

// Not owned. Null makes both notices below do nothing.
CSiteFrame* siteFrameNoticed = nullptr;

void SiteFrameOperationNotice(CSiteInfo*, bool on) {
  // The site named by the notice is not looked at: the window has one operation mark for all
  // sites.
  if (siteFrameNoticed) siteFrameNoticed->SetOperationInProgress(on ? 1 : 0);
}

void SiteFrameUpdateNotice(CSiteInfo*) {
  if (siteFrameNoticed) siteFrameNoticed->RepaintBar();
}

CSiteMapView* SiteFrameMapPane(CSiteFrame& frame) {
  // The map pane is taken from the splitter's first cell, and only once the splitter has a window.
  // Another class in that cell gives null.
  CSiteSplitter& splitter = frame.Host().Splitter();
  return splitter.m_hWnd ? dynamic_cast<CSiteMapView*>(splitter.GetPane(0, 0)) : nullptr;
}

}  // namespace

void InstallSiteFrameNotices(CSiteFrame* frame) {
  // Set before the functions are installed, so that the first notice already finds its window. For
  // null an empty set of notices replaces them.
  siteFrameNoticed = frame;
  SiteWindowNotices notices;
  if (frame) {
    notices.setOperationInProgress = &SiteFrameOperationNotice;
    notices.update = &SiteFrameUpdateNotice;
  }
  SetSiteWindowNotices(notices);
}

bool SiteFrameViews::IsSiteWindowVisible() { return frame_.m_hWnd && frame_.IsWindowVisible(); }

void SiteFrameViews::BringSiteWindowToTop() {
  if (frame_.m_hWnd) frame_.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The leading :: is needed: the bare name would find this member, which takes no mode.
void SiteFrameViews::ShowSiteFilesPanel() { ::ShowSiteFilesPanel(0); }

bool SiteFrameViews::IsSiteWindowBusy() { return frame_.IsOperationInProgress(); }

void SiteFrameViews::SetSiteWindowBusy(bool busy) { frame_.SetOperationInProgress(busy ? 1 : 0); }

void SiteFrameViews::SetFileTreeRedraw(bool on) {
  frame_.SetFileViewRedraw(kSiteBothTrees, on ? TRUE : FALSE, on ? TRUE : FALSE);
}

bool SiteFrameViews::ShowsTestingServerFiles() {
  CButtonBitmapMasked& toggle = frame_.Bar().ViewToggle(2);
  return toggle.m_hWnd && toggle.GetCheck();
}

void SiteFrameViews::ShowLocalView() { frame_.Bar().ShowLocalView(false); }

void SiteFrameViews::ShowRemoteView() { frame_.Bar().ShowRemoteView(false); }

void SiteFrameViews::ShowCombinedView() {
  // The command is a toggle. Sent in mode 3 it would leave the combined view, so it is sent only
  // from the others.
  if (CSites::Get().m_SiteBarMode != 3) frame_.SendMessage(WM_COMMAND, kSiteFrameSwitchViewsCommand);
}

bool SiteFrameViews::SelectInLocalView(const CString& path) {
  CFileView* local = frame_.GetSiteFileView();
  if (!local || !local->Tree()->m_hWnd) return false;
  // True when at least one row was selected; the path is compared with the key column.
  return local->SelectItemsByPath({path}, nullptr, local->ColumnIndexes().key) > 0;
}

void SiteFrameViews::SelectInFileView(const CString& path) { SelectInLocalView(path); }

// The local list is selected in either case; the map follows only on request and only if it
// exists.
void SiteFrameViews::SetLocalSelection(const std::vector<CString>& paths, bool inSiteMap) {
  frame_.SelectLocalPaths(paths);
  if (!inSiteMap) return;
  if (CSiteView* map = frame_.MapView()) map->SelectPaths(paths);
}

// Answers from the remembered active pane, not from the keyboard focus, so a click in the bar does
// not by itself change the result.
SiteViewFocus SiteFrameViews::FocusedView() {
  CView* active = frame_.GetActivePane();
  if (!active) return SiteViewFocus::kNone;
  if (active == frame_.GetSiteFileView()) return SiteViewFocus::kLocal;
  if (active == frame_.GetRemoteFileView()) return SiteViewFocus::kRemote;
  if (active == frame_.GetSiteMapPane()) return SiteViewFocus::kSiteMap;
  return SiteViewFocus::kNone;
}

// For the map or for no view the list stays empty.
std::vector<CString> SiteFrameViews::GetSelection(SiteViewFocus view) {
  std::vector<CString> keys;
  if (view == SiteViewFocus::kLocal) {
    // Scripts take a server configuration's row as its server address.
    if (CFileView* local = frame_.GetSiteFileView()) local->GetSelectedKeys(keys, true);
  } else if (view == SiteViewFocus::kRemote) {
    if (CSiteFileView* remote = frame_.GetRemoteFileView()) remote->GetSelectedKeys(keys);
  }
  return keys;
}

int SiteFrameViews::OnLocalFileSaved(LocalFileSavedArgs args) { return CSiteFileView::OnLocalFileSaved(args); }

void SiteFrameViews::ResetSiteMap() {
  if (CSiteMapView* pane = SiteFrameMapPane(frame_)) pane->ResetSiteMap();
}

void SiteFrameViews::RefreshPagePane() {
  if (CSiteMapView* pane = SiteFrameMapPane(frame_)) pane->RefreshPagePane();
}

void SiteFrameViews::MarkSiteWindowForRefresh() { frame_.RequestRefresh(); }
