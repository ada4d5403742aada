/*
 * Builds the host of the site window, its three panes and the status bar, lays them out and keeps
 * their layout in the profile. CreateHost makes the status bar and then the site window, whose own
 * creation calls back into CreatePanes for the splitter. Resizing, toggling and expanding end in
 * Relayout, which stacks strip, panes and status bar, while LayoutPanes sets the column widths.
 * The view mode and the choice of sides are read from CSites at each use, so nothing here has to
 * be kept in step with them.
 */
#include "siteviews/window/site_floater.h"

#include <algorithm>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_map/site_map_view.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/view.h"
#include "platform/afx/window_dc.h"
#include "platform/reg/profile.h"
#include "shell/app/frames/screen_areas.h"
#include "shell/controls/panels/floater_container.h"
#include "siteviews/files/file_view.h"
#include "siteviews/map/site_view.h"
#include "siteviews/remote/rem_file_view.h"

namespace {

// Given as both width and least width to the first column when it is not to show.
constexpr int kSiteFloaterColumnHidden = -10;
// Measured to size the zoom pane, so the pane keeps one width whatever zoom it names.
constexpr char16_t kSiteZoomWidestText[] = u"100%";
constexpr int kSiteZoomTextMargin = 7;
constexpr int kSiteZoomStatusMargin = 27;
constexpr int kSiteStatusMargin = 20;
constexpr UINT kSiteFloaterIndicators[] = {kSiteZoomPaneId, 0};

// An inverted rectangle counts as empty too, and so does one read from missing values, where each
// side is -1.
bool SiteFloaterRectEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// A side missing from the profile reads as -1. With none stored the result is -1, -1, -1, -1,
// which SiteFloaterRectEmpty recognises, so LoadLayout can put a default in place of the expanded
// rectangle.
RECT ReadSiteContainer(const pl::Profile& profile, const char16_t* prefix) {
  const CString base(prefix);
  auto read = [&](const char16_t* side) {
    return static_cast<LONG>(static_cast<int>(profile.GetProfileInt(kSiteFrameSection, base + side, -1)));
  };
  return RECT{read(u"Left"), read(u"Top"), read(u"Right"), read(u"Bottom")};
}

void WriteSiteContainer(const pl::Profile& profile, const char16_t* prefix, const RECT& rect) {
  // An empty rectangle is not written, so what the profile already holds stays.
  if (SiteFloaterRectEmpty(rect)) return;
  const CString base(prefix);
  profile.WriteProfileInt(kSiteFrameSection, base + u"Top", rect.top);
  profile.WriteProfileInt(kSiteFrameSection, base + u"Bottom", rect.bottom);
  profile.WriteProfileInt(kSiteFrameSection, base + u"Left", rect.left);
  profile.WriteProfileInt(kSiteFrameSection, base + u"Right", rect.right);
}

// The zoom factors the status bar names, eighths of the full size.
CString SiteZoomText(float zoom) {
  // Rounds to the nearest eighth, then accepts the zoom only if it was exactly that eighth. 0.25
  // gives 2 and "25%"; 0.3 gives 2.4, which rounds to 2 but differs, so the text is empty. An
  // exact 0.375 gives 3, which has no name either.
  const int eighths = static_cast<int>(zoom * 8.0f + 0.5f);
  if (zoom * 8.0f != static_cast<float>(eighths)) return CString();
  switch (eighths) {
    case 1: return u"12%";
    case 2: return u"25%";
    case 4: return u"50%";
    case 6: return u"75%";
    case 8: return u"100%";
    default: return CString();
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(SiteFloater, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

SiteFloater::SiteFloater() : siteWindow_(*this), splitter_(*this) {}

SiteFloater::~SiteFloater() = default;

// Reads just the place and sizes, as CreateHost needs them before there is a window. LoadLayout
// reads the rest once the panes exist.
void SiteFloater::ReadPlacement() {
  const pl::Profile& profile = pl::AppProfile();
  xPos_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"XPos", 0));
  yPos_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"YPos", 0));
  expandedWidth_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"XSize", kSiteFloaterDefaultWidth));
  smallWidth_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"XSizeSmall", 0));
  smallHeight_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"YSizeSmall", 0));
}

BOOL SiteFloater::CreateHost(CWnd* parent, const RECT& rect) {
  ReadPlacement();
  if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0, nullptr)) return FALSE;
  // The status bar has to exist before the site window: that window writes its first status text
  // while it is being created, and the text is dropped from display when the bar has no window
  // yet.
  if (!statusBar_.Create(this) || !statusBar_.SetIndicators(kSiteFloaterIndicators, 2)) return FALSE;
  if (!siteWindow_.CreateInHost()) return FALSE;
  // Places the children made after the host itself. The host has no border style, so the size of
  // rect serves as its client size.
  Relayout(rect.right - rect.left, rect.bottom - rect.top, true);
  return TRUE;
}

bool SiteFloater::CreatePanes() {
  // The site window clears both links at the start of its creation and reaches the map pane and
  // the status text through them afterwards, so they are set here, ahead of the panes.
  siteWindow_.SetStatusBar(&statusBar_);
  siteWindow_.SetSplitter(&splitter_);
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CFileView);
  // Without a parent frame the panes are still created, but their context then names no document
  // or frame.
  if (CFrameWnd* frame = GetParentFrame()) {
    context.m_pCurrentDoc = frame->GetActiveDocument();
    context.m_pCurrentFrame = frame;
  }
  if (!splitter_.CreateStatic(this, 1, 3, WS_CHILD | WS_VISIBLE, kSiteFramePaneId)) return false;
  const SIZE pane{kSitePaneWidth, kSitePaneHeight};
  if (!splitter_.CreateView(0, 0, RUNTIME_CLASS(CSiteMapView), pane, &context) ||
      !splitter_.CreateView(0, 1, RUNTIME_CLASS(CRemFileView), pane, &context) ||
      !splitter_.CreateView(0, 2, RUNTIME_CLASS(CFileView), pane, &context))
    return false;
  // Lets keyboard navigation with Tab go into the children of the splitter, and below into those
  // of both file views.
  splitter_.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  auto* remote = dynamic_cast<CRemFileView*>(splitter_.GetPane(0, 1));
  auto* local = dynamic_cast<CFileView*>(splitter_.GetPane(0, 2));
  // Both file views must be there before they are made partners of each other. Returning false
  // makes the site window's creation fail, and with it CreateHost.
  if (!remote || !local) return false;
  local->SetPartner(remote);
  remote->SetPartner(local);
  local->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  remote->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  return true;
}

void SiteFloater::LoadLayout() {
  const pl::Profile& profile = pl::AppProfile();
  maxContainer_ = ReadSiteContainer(profile, u"MaxContainer");
  // Without a stored rectangle the default size is centred: a work area of 1920 by 1040 from the
  // origin gives left 660, top 320, right 1260 and bottom 720.
  if (SiteFloaterRectEmpty(maxContainer_)) {
    RECT work{};
    GetWorkArea(work);
    const LONG left = (work.right - work.left - kSiteFloaterDefaultWidth) / 2;
    const LONG top = (work.bottom - work.top - kSiteFloaterDefaultHeight) / 2;
    maxContainer_ = RECT{left, top, left + kSiteFloaterDefaultWidth, top + kSiteFloaterDefaultHeight};
  }
  // No default is made up for the collapsed rectangle. If it stays empty, SaveLayout leaves it out
  // again.
  minContainer_ = ReadSiteContainer(profile, u"MinContainer");
  redockId_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"redockID", -1));
  redockIndex_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"redockIndex", 0));
  redockTabIndex_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"redockTabIndex", 0));
  redockOldName_ = profile.GetProfileString(kSiteFrameSection, u"redockOldName", u"");
  redockNewName_ = profile.GetProfileString(kSiteFrameSection, u"redockNewName", u"");
  modeOneWidth_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"MDI Splitter Location", 0));
  modeTwoWidth_ = static_cast<int>(profile.GetProfileInt(kSiteFrameSection, u"MDI Map Splitter Location", 0));
}

void SiteFloater::SaveLayout() {
  const pl::Profile& profile = pl::AppProfile();
  RECT frame{};
  if (m_hWnd) GetWindowRect(&frame);
  const int mode = CSites::Get().m_SiteBarMode;
  // Outside modes 1 and 2 the stored left edge is shifted by the difference of the two widths: a
  // left of 1000 with a small width of 200 and an expanded one of 600 is stored as 600.
  if (mode != 1 && mode != 2) frame.left += smallWidth_ - expandedWidth_;
  // This host never docks: its place is always kept.
  profile.WriteProfileInt(kSiteFrameSection, u"XPos", frame.left);
  profile.WriteProfileInt(kSiteFrameSection, u"YPos", frame.top);
  profile.WriteProfileInt(kSiteFrameSection, u"XSize", expandedWidth_);
  profile.WriteProfileInt(kSiteFrameSection, u"XSizeSmall", smallWidth_);
  profile.WriteProfileInt(kSiteFrameSection, u"YSizeSmall", smallHeight_);
  profile.WriteProfileInt(kSiteFrameSection, u"redockID", redockId_);
  profile.WriteProfileInt(kSiteFrameSection, u"redockIndex", redockIndex_);
  profile.WriteProfileInt(kSiteFrameSection, u"redockTabIndex", redockTabIndex_);
  profile.WriteProfileString(kSiteFrameSection, u"redockOldName", redockOldName_);
  profile.WriteProfileString(kSiteFrameSection, u"redockNewName", redockNewName_);
  profile.WriteProfileInt(kSiteFrameSection, u"MDI Splitter Location", modeOneWidth_);
  profile.WriteProfileInt(kSiteFrameSection, u"MDI Map Splitter Location", modeTwoWidth_);
  WriteSiteContainer(profile, u"MinContainer", minContainer_);
  WriteSiteContainer(profile, u"MaxContainer", maxContainer_);
}

// Gives the client width of the moment, not the stored expandedWidth_, and 0 while there is no
// window.
int SiteFloater::ExpandedWidth() const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  return client.right - client.left;
}

void SiteFloater::LayoutPanes(int oldMode, int newMode) {
  if (!splitter_.m_hWnd) return;
  const int width = ExpandedWidth();
  int present = 0;
  int least = 0;
  splitter_.GetColumnInfo(0, present, least);
  // The first column's present width is kept for the mode being left before new widths overwrite
  // it. Laying out mode 2 again does not touch its remembered width.
  if (oldMode == 1) modeOneWidth_ = present;
  if (oldMode == 2 && newMode != 2) modeTwoWidth_ = present;
  const CSites& sites = CSites::Get();
  const bool localLeft = sites.m_LocalViewOnLeft;
  const bool primaryLocal = sites.m_PrimaryViewIsLocal;
  int first = width;
  int firstLeast = 0;
  if (newMode == 2) {
    // A remembered width of 0 or of the whole window means that mode 2 showed a single pane, so
    // the first column gets either everything or nothing. Any other value means a split, made
    // afresh as three quarters or one quarter: at a width of 800 that is 600 or 200.
    if (modeTwoWidth_ == 0 || modeTwoWidth_ == width) {
      first = localLeft != primaryLocal ? width : kSiteFloaterColumnHidden;
      firstLeast = localLeft != primaryLocal ? 0 : kSiteFloaterColumnHidden;
    } else {
      first = localLeft != primaryLocal ? 3 * width / 4 : width / 4;
    }
  } else if (newMode == 1) {
    first = width / 2;
  } else if (primaryLocal != localLeft) {
    first = kSiteFloaterColumnHidden;
    firstLeast = kSiteFloaterColumnHidden;
  }
  splitter_.SetColumnInfo(0, first, firstLeast);
  splitter_.SetColumnInfo(1, width, 0);
  splitter_.RecalcLayout();
  CSiteView* map = siteWindow_.MapView();
  // Without a map view the zoom counts as full size, which reads "100%" in mode 2.
  ShowZoom(map ? map->GetZoom() : 1.0f);
}

void SiteFloater::ShowZoom(float zoom) {
  if (!statusBar_.m_hWnd) return;
  const int width = ExpandedWidth();
  // Only mode 2 shows a zoom. With a client width of 800 and a measured text of 35, the zoom pane
  // gets 42 and the second pane 800 - 42 - 27 = 731. The max keeps a narrow window from asking for
  // a negative width.
  if (CSites::Get().m_SiteBarMode == 2) {
    CClientDC dc(&statusBar_);
    const int textWidth = static_cast<int>(dc.GetTextExtent(kSiteZoomWidestText, 4).cx) + kSiteZoomTextMargin;
    statusBar_.SetPaneInfo(0, kSiteZoomPaneId, SBPS_NORMAL, textWidth);
    statusBar_.SetPaneText(0, SiteZoomText(zoom));
    statusBar_.SetPaneInfo(1, 0, SBPS_NOBORDERS, std::max(width - textWidth - kSiteZoomStatusMargin, 0));
    return;
  }
  // In the other modes the zoom pane shrinks to nothing and the text pane takes the width less its
  // margin, 780 of 800.
  statusBar_.SetPaneInfo(0, kSiteZoomPaneId, SBPS_DISABLED | SBPS_NOBORDERS, 0);
  statusBar_.Invalidate(TRUE);
  statusBar_.SetPaneInfo(1, 0, SBPS_NOBORDERS, std::max(width - kSiteStatusMargin, 0));
}

void SiteFloater::ToggleExpanded() {
  // Read before the state is flipped: a window that is collapsed now is to be expanded. The new
  // state is set before the layout runs.
  const bool expand = siteWindow_.IsCollapsed();
  siteWindow_.SetCollapsed(!expand);
  if (expand) {
    Expand();
    return;
  }
  RECT client{};
  GetClientRect(&client);
  Relayout(client.right, client.bottom, true);
}

void SiteFloater::Expand() {
  // Ends the state in which ShowLocalPlaces shows the local list alone.
  localPlaces_ = false;
  RECT client{};
  GetClientRect(&client);
  Relayout(client.right, client.bottom, true);
  CFileView* local = siteWindow_.GetSiteFileView();
  // The layout is done by now; without a tree control there is just nothing to refill.
  if (!local || !local->Tree() || !local->Tree()->m_hWnd) return;
  // The refill marks the cut server folders and empties the tree first.
  local->FillTree(1);
  local->RestoreExpandedItems();
}

void SiteFloater::ShowLocalPlaces(bool fill) {
  CSites& sites = CSites::Get();
  if (!sites.m_PrimaryViewIsLocal) sites.m_PrimaryViewIsLocal = true;
  localPlaces_ = true;
  CFileView* local = siteWindow_.GetSiteFileView();
  if (local) local->SetupColumns(TRUE);
  RECT client{};
  GetClientRect(&client);
  Relayout(client.right, client.bottom, true);
  if (!fill || !local || !local->Tree() || !local->Tree()->m_hWnd) return;
  CSiteBar& bar = siteWindow_.Bar();
  // A result above 0 means the combo's entry filled some roots. Otherwise the list is filled with
  // an empty entry, and the combo is set to the same one so that bar and list agree.
  if (local->FillBrowserRoots(0, bar.GetSiteComboText()) > 0) return;
  local->FillBrowserRoots(0, CString());
  bar.SelectSiteComboText(CString());
}

void SiteFloater::RefreshIfShown(bool force, bool quiet) {
  // Outside a floater container the site window takes the request itself, and the deferred mark
  // stays as it was.
  if (!dynamic_cast<CFloaterContainer*>(GetParent())) {
    siteWindow_.RequestRefresh();
    return;
  }
  if (force || IsWindowVisible()) {
    if (quiet) siteWindow_.SetRefreshPending(true);
    if (CSites::Get().m_SiteBarMode == 2 && !quiet) CSiteView::RefreshSiteMap();
    if (quiet) siteWindow_.SetRefreshPending(false);
    refreshDeferred_ = false;
    return;
  }
  // Hidden and not forced: the refresh is only noted. A later call that finds the host visible, or
  // is forced, clears the mark.
  refreshDeferred_ = true;
}

// Each child is checked for its window, because a size message can arrive while the host is still
// being built. The status bar comes first, since its height decides what is left for the panes: at
// a height of 400 with a bar of 20 it sits at 380. The panes never get less than 0, however low
// the window is.
void SiteFloater::Relayout(int width, int height, bool repaint) {
  int statusHeight = 0;
  if (statusBar_.m_hWnd) {
    statusHeight = static_cast<int>(statusBar_.CalcFixedLayout(TRUE, TRUE).cy);
    statusBar_.MoveWindow(0, height - statusHeight, width, statusHeight, repaint);
  }
  if (siteWindow_.m_hWnd) {
    siteWindow_.MoveWindow(0, 0, width, kSiteFrameHeight, repaint);
    siteWindow_.Bar().MoveWindow(0, 0, width, kSiteFrameHeight, repaint);
  }
  if (splitter_.m_hWnd)
    splitter_.MoveWindow(0, kSiteFrameHeight, width, std::max(height - kSiteFrameHeight - statusHeight, 0), repaint);
}

void SiteFloater::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Relayout(cx, cy, true);
}

int SiteFloater::SiteBarMode() const { return CSites::Get().m_SiteBarMode; }

bool SiteFloater::LocalViewOnLeft() const { return CSites::Get().m_LocalViewOnLeft; }

bool SiteFloater::PrimaryViewIsLocal() const { return CSites::Get().m_PrimaryViewIsLocal; }

// Part of the splitter's settings interface. Widths for modes other than 1 and 2 are ignored.
// LayoutPanes uses the mode 2 width to tell a split from a single pane, and SaveLayout stores
// both.
void SiteFloater::RememberFilesColumnWidth(int siteBarMode, int width) {
  if (siteBarMode == 1) modeOneWidth_ = width;
  if (siteBarMode == 2) modeTwoWidth_ = width;
}
