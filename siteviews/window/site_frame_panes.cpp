// What the site bar, the site map and the program's entry points ask of the
// site window: its panes and trees, their activation and layout, and the
// view switches and shutdown of the entry points.
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/win_app.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/splitters/site_splitter.h"
#include "siteviews/files/file_view.h"
#include "siteviews/map/site_view.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/window/site_floater.h"
#include "siteviews/window/site_frame.h"

CView* CSiteFrame::LocalFileView() { return GetSiteFileView(); }

CView* CSiteFrame::RemoteFileView() { return GetRemoteFileView(); }

// Null without a local view; with one, the tree object is returned even if its window is not made
// yet, so callers test the handle themselves.
CWnd* CSiteFrame::LocalFileTree() {
  CFileView* local = GetSiteFileView();
  return local ? local->Tree() : nullptr;
}

CWnd* CSiteFrame::RemoteFileTree() {
  CRemFileView* remote = GetRemoteFileView();
  return remote ? remote->Tree() : nullptr;
}

void CSiteFrame::GetLocalSelectedPaths(std::vector<CString>& paths) {
  // Cleared first, so that a missing local view gives an empty list and not the caller's former
  // content.
  paths.clear();
  if (CFileView* local = GetSiteFileView()) local->GetSelectedKeys(paths);
}

bool CSiteFrame::LayOutForMode(int oldMode, int newMode) {
  if (!host_.m_hWnd) return false;
  host_.LayoutPanes(oldMode, newMode);
  return true;
}

void CSiteFrame::LayOutMapPanes(UINT command) {
  const int mode = CSites::Get().m_SiteBarMode;
  // Only the map-only command asks for mode 2; any other command lays the present mode out again.
  // With mode 1, the map-only command gives (1, 2) and another gives (1, 1). The mode kept in
  // CSites is not changed here.
  host_.LayoutPanes(mode, command == kSiteBarMapOnlyCommand ? 2 : mode);
}

void CSiteFrame::ActivateView(CView* view, CWnd* focusWindow) {
  // A view that is none of the three panes leaves the remembered pane alone, but the focus window
  // below is replaced in either case.
  if (view == GetSiteFileView() || view == GetRemoteFileView() || view == GetSiteMapPane()) activePane_ = view;
  focusWindow_ = focusWindow;
  // The holding frame is told only while it is not the application's main window.
  if (holdingFrame_ && holdingFrame_ != AfxGetMainWnd()) holdingFrame_->SetActiveView(view);
}

// Reading takes the mark away: a second call gives false until something sets it again.
bool CSiteFrame::TakeFilesRefreshPending() {
  const bool pending = refreshOnActivation_ != 0;
  refreshOnActivation_ = 0;
  return pending;
}

bool CSiteFrame::ToggleExpanded() {
  if (!host_.m_hWnd) return false;
  host_.ToggleExpanded();
  return true;
}

bool CSiteFrame::HasHost() { return host_.m_hWnd != nullptr; }

void CSiteFrame::RelayoutHost() {
  if (!host_.m_hWnd) return;
  // A client rectangle starts at 0, 0, so its right and bottom are the width and the height.
  RECT client{};
  host_.GetClientRect(&client);
  host_.Relayout(client.right, client.bottom, true);
}

void CSiteFrame::ExpandHost() {
  if (host_.m_hWnd) host_.Expand();
}

// Null both without a map pane and when the pane is of another class; the callers here test for
// it.
CSiteView* CSiteFrame::MapView() { return dynamic_cast<CSiteView*>(GetSiteMapPane()); }

bool CSiteFrame::IsActiveFrame() const {
  const CorvelApp* app = GetCorvelApp();
  return holdingFrame_ && app && app->GetActiveFrame() == holdingFrame_;
}

void CSiteFrame::SelectPathsInSiteMap(const std::vector<CString>& paths) {
  if (CSiteView* map = MapView()) map->SelectPaths(paths);
}

void CSiteFrame::RefreshSiteMap(bool now) {
  // Without now, the map is only marked for a later rebuild. With it, the map is repainted at once
  // and the mark is neither set nor cleared.
  if (!now) {
    SetMapRebuildPending(true);
    return;
  }
  if (CSiteView* map = MapView()) {
    map->Invalidate();
    map->UpdateWindow();
  }
}

// Changes the remembered pane alone, with no check of the view; ActivateView also moves the focus
// window and tells the holding frame.
void CSiteFrame::SetLastSiteView(CView* view) { activePane_ = view; }

void CSiteFrame::ActivateSiteView(CView* view) { ActivateView(view, view); }

bool CSiteFrame::ShowZoom(float zoom) {
  if (!host_.m_hWnd) return false;
  host_.ShowZoom(zoom);
  return true;
}

// On false both results are left as the caller had them. On true the first is the host's present
// width and the second the width the host keeps for the current mode.
bool CSiteFrame::PanelWidths(int& clientWidth, int& recordedWidth) {
  if (!host_.m_hWnd) return false;
  RECT client{};
  host_.GetClientRect(&client);
  clientWidth = client.right - client.left;
  recordedWidth = host_.ModeWidth(CSites::Get().m_SiteBarMode);
  return true;
}

void CSiteFrame::FocusFileTree(bool local) {
  CSiteFileView* view = local ? static_cast<CSiteFileView*>(GetSiteFileView()) : GetRemoteFileView();
  if (view) SetActivePane(view);
}

void CSiteFrame::DropFileViewHighlights() {
  for (CSiteFileView* view :
       {static_cast<CSiteFileView*>(GetSiteFileView()), static_cast<CSiteFileView*>(GetRemoteFileView())})
    if (view) view->ClearDropHighlight();
}

void CSiteFrame::SelectLocalPaths(const std::vector<CString>& paths) {
  CFileView* local = GetSiteFileView();
  if (!local || !local->Tree()->m_hWnd) return;
  // Index -1 with FALSE clears the whole selection, so the paths replace it and do not add to it.
  local->SelectItem(-1, FALSE);
  local->SelectPaths(paths, nullptr, TRUE);
}

void CSiteFrame::RunLocalOperation(SiteMapLocalOperation operation) {
  CFileView* local = GetSiteFileView();
  if (!local) return;
  // Put and check in are called on the view directly; the others go through its command handling
  // as a menu choice would.
  switch (operation) {
    case SiteMapLocalOperation::kFind: local->SendMessage(WM_COMMAND, 57636); break;
    case SiteMapLocalOperation::kReplace: local->SendMessage(WM_COMMAND, 57641); break;
    case SiteMapLocalOperation::kPut: local->OnPut(); break;
    case SiteMapLocalOperation::kCheckIn: local->OnCheckIn(); break;
    case SiteMapLocalOperation::kPreferences: local->SendMessage(WM_COMMAND, 30192); break;
  }
}

// The local and the combined views would follow the current site's
// server; without one only the map view switches.
void CSiteFrame::SwitchToViewMode(int viewMode) {
  // Nothing is sent when the map already shows, nor for a mode other than 2.
  if (viewMode == 2 && CSites::Get().m_SiteBarMode != 2) bar_.SendMessage(WM_COMMAND, kSiteBarMapViewCommand);
}

void CSiteFrame::LayOutAgain() {
  // The same mode as old and new: the panes are placed again without a change of view.
  const int mode = CSites::Get().m_SiteBarMode;
  host_.LayoutPanes(mode, mode);
}

void CSiteFrame::Shutdown() {
  // The order matters. The visibility is noted while the log window still exists, SaveLayout reads
  // that note and the live column widths, and only then is the host destroyed.
  logVisibleAtExit_ = log_ && log_->m_hWnd && log_->IsWindowVisible() ? 1 : 0;
  SaveLayout();
  if (host_.m_hWnd) host_.DestroyWindow();
}

bool CSiteFrame::ActivatePane(SiteViewFocus pane) {
  CView* view = nullptr;
  if (pane == SiteViewFocus::kLocal) view = GetSiteFileView();
  if (pane == SiteViewFocus::kRemote) view = GetRemoteFileView();
  if (pane == SiteViewFocus::kSiteMap) view = GetSiteMapPane();
  // A focus value that names no pane leaves the view null and gives false, as does a pane that was
  // not made.
  return view && SetActivePane(view) != 0;
}

void CSiteFrame::SendSiteBarCommand(UINT command) {
  if (bar_.m_hWnd) bar_.SendMessage(WM_COMMAND, command);
}

void CSiteFrame::ToggleSiteMapLinks() {
  if (CSiteView* map = MapView()) map->OnToggleLinkVisibility();
}

void CSiteFrame::RefreshFileLists() { bar_.OnRefresh(); }

bool CSiteFrame::IsSplitterWindow(const CWnd* window) const {
  // The handles are compared because two CWnd objects can stand for one window. A window without a
  // handle is refused first, or it would equal a splitter that has none either.
  return window && splitter_ && window->m_hWnd && window->m_hWnd == splitter_->m_hWnd;
}
