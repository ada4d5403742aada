/*
 * Runs the site window: its bar, its log, the focus among the three panes and the state of an
 * operation under way. On creation it registers itself with the site list, the file browser and
 * the site map, keeping what was there before, and then has the host build the panes. On
 * destruction it takes back those registrations that still point to it. The file views are looked
 * up at each use and may be null. An exit asked for during an operation waits until
 * SetOperationInProgress ends it.
 */
#include "siteviews/window/site_frame.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_map/site_map_view.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/menu.h"
#include "platform/afx/status_bar.h"
#include "platform/afx/win_app.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/frames/document/frame_script_menus.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/splitters/site_splitter.h"
#include "siteviews/files/file_browser_services.h"
#include "siteviews/files/file_view.h"
#include "siteviews/map/site_map_site_window.h"
#include "siteviews/map/site_view.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/remote/site_listener.h"
#include "siteviews/window/site_floater.h"

namespace {

constexpr UINT kSiteFrameAppExitCommand = 57665;
constexpr UINT kSiteTreeSetRedraw = 0x000B;

// The one site window, for the site list's function-pointer services.
CSiteFrame* siteFrameForSiteList = nullptr;
// Copies of the services as they stood before this window took its entries over; OnDestroy puts
// those entries back from here.
SiteListServices siteFrameFormerServices;
FileBrowserServices siteFrameFormerBrowser;

// The services are plain function pointers and carry no object, so these functions go through the
// pointer above and answer mildly when it is null. False here means either no window or a refused
// change.
bool SiteFrameSetOperation(bool on) {
  return siteFrameForSiteList && siteFrameForSiteList->SetOperationInProgress(on ? 1 : 0) != 0;
}

bool SiteFrameBusy() { return siteFrameForSiteList && siteFrameForSiteList->Bar().IsConnectBusy(); }

void SiteFramePutOffExit() {
  if (siteFrameForSiteList) siteFrameForSiteList->PutOffExit();
}

void SiteFrameCancelConnect() {
  if (siteFrameForSiteList) siteFrameForSiteList->Bar().CancelConnect();
}

CString SiteFrameComboText() {
  return siteFrameForSiteList ? siteFrameForSiteList->Bar().GetSiteComboText() : CString();
}

void SiteFrameSelectComboText(const CString& text) {
  if (siteFrameForSiteList) siteFrameForSiteList->Bar().SelectSiteComboText(text);
}

}  // namespace

CSiteFrame::CSiteFrame(SiteFloater& host) : host_(host), bar_(*this) {}

CSiteFrame::~CSiteFrame() = default;

BOOL CSiteFrame::CreateInHost() {
  // Has to come before Create, because OnCreate runs inside that call. ResetFields leaves this
  // field alone for the same reason.
  holdingFrame_ = host_.GetParentFrame();
  RECT client{};
  host_.GetClientRect(&client);
  const RECT strip{client.left, client.top, client.right, client.top + kSiteFrameHeight};
  return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, strip, &host_, kSiteFramePaneId, nullptr);
}

// Must run before the panes are made: it clears the status bar and splitter links that CreatePanes
// sets.
void CSiteFrame::ResetFields() {
  siteDefinitionBusy_ = 0;
  toolTips_ = 1;
  transferTimeout_ = 15;
  focusWindow_ = nullptr;
  activePane_ = nullptr;
  stopRequested_ = 0;
  operationInProgress_ = 0;
  exitPending_ = 0;
  localRedraw_ = 1;
  remoteRedraw_ = 1;
  refreshOnActivation_ = 0;
  refreshPending_ = 0;
  siteMapStale_ = 1;
  logVisibleAtExit_ = 0;
  collapsedMode_ = 0;
  statusBar_ = nullptr;
  splitter_ = nullptr;
  switchingViews_ = 0;
}

int CSiteFrame::OnCreate(LPCREATESTRUCT create) {
  ResetFields();
  listener_ = std::make_unique<SiteListener>();
  CSites& sites = CSites::Get();
  sites.m_pSiteFrame = this;
  siteFrameForSiteList = this;
  SiteListServices& services = GetSiteListServices();
  // The whole struct is copied before its entries are overwritten; afterwards the former functions
  // could not be restored.
  siteFrameFormerServices = services;
  services.setSiteWindowOperation = &SiteFrameSetOperation;
  services.siteWindowBusy = &SiteFrameBusy;
  services.cancelSiteWindowConnect = &SiteFrameCancelConnect;
  services.closeSiteWindowLater = &SiteFramePutOffExit;
  FileBrowserServices& browser = GetFileBrowserServices();
  siteFrameFormerBrowser = browser;
  browser.siteComboText = &SiteFrameComboText;
  browser.selectSiteComboText = &SiteFrameSelectComboText;
  // The call hands back the link it replaces, which OnDestroy needs.
  formerLink_ = SetSiteWindowLink(this);
  SetSiteWindowEntryTarget(this);
  SetSiteMapSiteWindow(this);
  uiFont_ = UIFontTable::Instance().GetFont(0, 0);
  // A profile without this value starts the window collapsed.
  collapsedMode_ = pl::AppProfile().GetProfileBool(kSiteFrameSection, kSiteFrameCollapsedKey, true) ? 1 : 0;
  RECT client{};
  GetClientRect(&client);
  if (!bar_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, client.right, kSiteFrameHeight}, this, 0,
                   nullptr))
    return -1;
  bar_.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  bar_.EnableToolTips();
  statusText_.LoadString(kSiteFrameStatusText);
  if (CWnd::OnCreate(create) == -1) return -1;
  // The host sets the status bar and splitter links in here, so the layout, the status text and
  // the pane lookups have to follow it. Returning -1 from OnCreate makes the window's creation
  // fail.
  if (!host_.CreatePanes()) return -1;
  LoadLayout();
  CreateLogWindow();
  // The text was loaded earlier but could not be shown before the status bar was linked.
  SetStatusText(statusText_);
  CFileView* local = GetSiteFileView();
  // A collapsed window skips the first fill of the local list, except in mode 2.
  if (local && (!collapsedMode_ || sites.m_SiteBarMode == 2)) OnLocalRefresh();
  return 0;
}

void CSiteFrame::CreateLogWindow() {
  const int logVisible = pl::AppProfile().GetProfileInt(kSiteFrameSection, kSiteFrameLogVisibleKey, -1);
  log_ = std::make_unique<CFTPLog>(*this);
  // A log that cannot be created does not stop the window. The object is dropped, and the methods
  // that use log_ check for null.
  if (!log_->CreateLog()) {
    log_.reset();
    return;
  }
  SetFTPLog(log_.get());
  // Only a stored 1 shows the log at the start; a missing value reads as -1 and leaves it hidden.
  if (logVisible == 1) log_->ShowWindow(SW_SHOWNORMAL);
}

// The window goes with its host: what it registered goes with it.
void CSiteFrame::OnDestroy() {
  bar_.DestroyWindow();
  if (log_) {
    // The shared log pointer is cleared before the log goes, so it never points to a destroyed
    // one, but only if it is still this window's log.
    if (GetFTPLog() == log_.get()) SetFTPLog(nullptr);
    log_->DestroyWindow();
    log_.reset();
  }
  CSites& sites = CSites::Get();
  // Each registration is compared first: one that has since passed to another window must not be
  // cleared from here.
  if (sites.m_pSiteFrame == this) sites.m_pSiteFrame = nullptr;
  if (CurrentSiteWindowLink() == this) SetSiteWindowLink(formerLink_);
  if (GetSiteWindowEntryTarget() == this) SetSiteWindowEntryTarget(nullptr);
  if (GetSiteMapSiteWindow() == this) SetSiteMapSiteWindow(nullptr);
  if (siteFrameForSiteList == this) {
    siteFrameForSiteList = nullptr;
    SiteListServices& services = GetSiteListServices();
    // The entries are put back one by one rather than by copying the struct, so changes made
    // meanwhile to its other entries survive.
    services.setSiteWindowOperation = siteFrameFormerServices.setSiteWindowOperation;
    services.siteWindowBusy = siteFrameFormerServices.siteWindowBusy;
    services.cancelSiteWindowConnect = siteFrameFormerServices.cancelSiteWindowConnect;
    services.closeSiteWindowLater = siteFrameFormerServices.closeSiteWindowLater;
    FileBrowserServices& browser = GetFileBrowserServices();
    browser.siteComboText = siteFrameFormerBrowser.siteComboText;
    browser.selectSiteComboText = siteFrameFormerBrowser.selectSiteComboText;
  }
  activePane_ = nullptr;
  focusWindow_ = nullptr;
  listener_.reset();
  CWnd::OnDestroy();
}

// Returns 1 when the change was taken and 0 when it was refused. Without a remote view, or while
// that view is refreshing or updating, starting and ending are both refused. A second start during
// a running operation is refused too, which makes the flag work as a lock.
int CSiteFrame::SetOperationInProgress(int on) {
  CRemFileView* remote = GetRemoteFileView();
  if (!remote || remote->refreshGuard || remote->IsUpdating()) return 0;
  if (on && operationInProgress_) return 0;
  operationInProgress_ = on;
  // The end of an operation carries out an exit that was put off. The mark is cleared first, so a
  // call made from within the exit does not start it again.
  if (!on && exitPending_) {
    exitPending_ = 0;
    RunExit();
  }
  return 1;
}

// Only sets marks. The stop request is for the running operation, and the exit itself follows from
// SetOperationInProgress(0).
void CSiteFrame::PutOffExit() {
  exitPending_ = 1;
  stopRequested_ = 1;
}

void CSiteFrame::RunExit() {
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(kSiteFrameAppExitCommand, CN_COMMAND, nullptr, nullptr);
}

CSiteFileView* CSiteFrame::TreeViewOf(int which) const {
  if (which == kSiteRemoteTree) return GetRemoteFileView();
  return GetSiteFileView();
}

void CSiteFrame::SetFileViewRedraw(int which, BOOL on, BOOL updateNow) {
  // Goes over both trees and skips the one not asked for, so kSiteBothTrees needs no code of its
  // own.
  for (int tree : {kSiteLocalTree, kSiteRemoteTree}) {
    if (which != kSiteBothTrees && which != tree) continue;
    CSiteFileView* view = TreeViewOf(tree);
    if (!view) continue;
    CWnd* control = view->Tree();
    if (control && control->m_hWnd) {
      control->SendMessage(kSiteTreeSetRedraw, static_cast<WPARAM>(on));
      // What changed while redrawing was off has not been painted, so the control is invalidated
      // once it is on again. With updateNow the painting happens before the call returns.
      if (on) {
        control->Invalidate(TRUE);
        if (updateNow) control->UpdateWindow();
      }
    }
    (tree == kSiteRemoteTree ? remoteRedraw_ : localRedraw_) = on ? 1 : 0;
  }
}

void CSiteFrame::SetFileViewRedraw(CSiteFileView& view, bool on) {
  // Any view that is not the remote one counts as the local one.
  SetFileViewRedraw(&view == GetRemoteFileView() ? kSiteRemoteTree : kSiteLocalTree, on ? TRUE : FALSE, TRUE);
}

int CSiteFrame::SiteBarMode() const { return CSites::Get().m_SiteBarMode; }

void CSiteFrame::SetFocusedPair(CWnd* tree, CView* view) {
  focusWindow_ = tree;
  activePane_ = view;
}

BOOL CSiteFrame::IsFileViewRedrawOn(int which) const { return which == kSiteRemoteTree ? remoteRedraw_ : localRedraw_; }

// A file view takes the focus in its tree control, while the map view is its own target. A null
// view gives null.
CWnd* CSiteFrame::TreeOf(CView* view) const {
  if (auto* files = dynamic_cast<CSiteFileView*>(view)) return files->Tree();
  return view;
}

int CSiteFrame::SetActivePane(CView* view) {
  CView* local = GetSiteFileView();
  CView* remote = GetRemoteFileView();
  CView* map = GetSiteMapPane();
  // Only the three panes can become active. A missing pane is null and cannot match, as a null
  // view is turned away first.
  if (!view || (view != local && view != remote && view != map)) return 0;
  const CSites& sites = CSites::Get();
  // Set when the panes must be switched before the view can come forward. In mode 2 that holds for
  // the primary file view, so with a local primary view the local pane asks for it and the remote
  // one does not. The map asks for it outside mode 2.
  bool widths = false;
  if (view == local) widths = sites.m_PrimaryViewIsLocal && sites.m_SiteBarMode == 2;
  if (view == remote) widths = !sites.m_PrimaryViewIsLocal && sites.m_SiteBarMode == 2;
  if (view == map) widths = sites.m_SiteBarMode != 2;
  // Without a current site the remote view never comes forward by itself.
  if (widths) bar_.SendMessage(WM_COMMAND, kSiteBarMapAndFilesCommand);
  activePane_ = view;
  focusWindow_ = TreeOf(view);
  // The active view is set only in a frame of the window's own; the main window keeps the view it
  // has.
  if (holdingFrame_ && holdingFrame_ != AfxGetMainWnd()) holdingFrame_->SetActiveView(view);
  if (focusWindow_ && focusWindow_->m_hWnd) focusWindow_->SetFocus();
  return 1;
}

CDocument* CSiteFrame::GetHoldingFrameDocument() const {
  return holdingFrame_ ? holdingFrame_->GetActiveDocument() : nullptr;
}

HFONT CSiteFrame::GetFont() { return uiFont_ ? static_cast<HFONT>(uiFont_->m_hObject) : nullptr; }

CView* CSiteFrame::GetSiteMapPane() {
  if (!splitter_ || !splitter_->m_hWnd) return nullptr;
  // The first column holds a pane that wraps the map, and the map view proper is its m_pSiteView.
  // The result is null until the splitter has a window.
  auto* pane = dynamic_cast<CSiteMapView*>(splitter_->GetPane(0, 0));
  return pane ? dynamic_cast<CSiteView*>(pane->m_pSiteView) : nullptr;
}

CFileView* CSiteFrame::GetSiteFileView() const { return CFileView::ProgramFileView(); }

CRemFileView* CSiteFrame::GetRemoteFileView() const { return CRemFileView::ProgramRemoteView(); }

void CSiteFrame::SetStatusText(const CString& text) {
  // Empty text becomes a single blank. The text is kept even when there is no status bar to show
  // it.
  statusText_ = text.IsEmpty() ? CString(u" ") : text;
  if (statusBar_ && statusBar_->m_hWnd) statusBar_->SetPaneText(1, statusText_, TRUE);
}

// The command goes the way of the Stop button and the script's cancel.
void CSiteFrame::RequestStop() {
  // Sent rather than posted, so the command has been handled when this returns.
  if (m_hWnd) SendMessage(WM_COMMAND, MAKEWPARAM(kSiteFrameStopCommand, 0), 0);
}

CString CSiteFrame::GetStatusText() const {
  // Reads the pane itself, not statusText_, and so gives an empty text while there is no status
  // bar.
  return statusBar_ && statusBar_->m_hWnd ? statusBar_->GetPaneText(1) : CString();
}

void CSiteFrame::ShowSiteLog(bool show) {
  if (!log_) return;
  const bool visible = log_->m_hWnd && log_->IsWindowVisible();
  if (visible == show) return;
  if (!show) {
    log_->ShowWindow(SW_HIDE);
    return;
  }
  // The log object can outlive its window, in which case the window is made again before it is
  // shown.
  if (!log_->m_hWnd && !log_->CreateLog()) return;
  log_->ShowWindow(SW_SHOWNORMAL);
}

bool CSiteFrame::IsLogFocused() const {
  if (!log_ || !log_->m_hWnd) return false;
  HWND focus = ::GetFocus();
  // The focus counts as the log's when it is on the log or on a direct child of it, but not deeper
  // down.
  return focus && (focus == log_->m_hWnd || ::GetParent(focus) == log_->m_hWnd);
}

void CSiteFrame::RepaintBar() {
  if (bar_.m_hWnd) bar_.Invalidate(TRUE);
}

bool CSiteFrame::IsEditorOrPanelFrame(HWND window) {
  // Null is ruled out first, since it would otherwise match a window that has not been created.
  return window && (window == m_hWnd || (holdingFrame_ && window == holdingFrame_->m_hWnd));
}

void CSiteFrame::OnClose() {
  // While a modal state is active the window stays open and only beeps.
  if (IsModalStateActive()) {
    ::MessageBeep(0);
    return;
  }
  // With the log as the active window, the close is meant for the log alone and the site window
  // stays.
  if (log_ && log_->m_hWnd && ::GetActiveWindow() == log_->m_hWnd) {
    log_->SendMessage(WM_CLOSE);
    return;
  }
  // Closing hides the holding frame and does not destroy it, so the panes and their state remain.
  // The main window is never hidden this way. The log is hidden in either case.
  if (holdingFrame_ && holdingFrame_ != AfxGetMainWnd()) {
    holdingFrame_->ShowWindow(SW_HIDE);
  } else {
    // The site files panel would be toggled; the panel manager has none.
    ShowSiteFilesPanel(3);
  }
  if (log_ && log_->m_hWnd) log_->ShowWindow(SW_HIDE);
}

LRESULT CSiteFrame::OnActivateApp(WPARAM active, LPARAM) {
  Default();
  CFileView* local = GetSiteFileView();
  if (active) {
    refreshOnActivation_ = 1;
    refreshPending_ = 1;
    // The folders watched while the program was in the background are
    // checked once the window is used again.
    if (local && local->m_hWnd) local->PostMessage(kCheckWatchedFoldersMessage);
  } else {
    CRemFileView* remote = GetRemoteFileView();
    // An edit in place is ended when the program goes to the background, looking at the local view
    // first and at the remote one only if the local has none. The folder watches are armed after
    // that.
    if (local && local->Editor()) {
      local->EndInPlaceEdit();
    } else if (remote && remote->Editor()) {
      remote->EndInPlaceEdit();
    }
    if (local) local->ArmFolderWatches();
  }
  CFloaterManager* manager = GetFloaterManager();
  // The panel manager hears of both directions, but only while this window is visible; the raising
  // below is for activation alone.
  if (manager && IsWindowVisible()) manager->OnAppActivate(active != 0, holdingFrame_);
  if (!active) return 0;
  // Its floating frame comes forward over the program's other windows and
  // leaves the active one active.
  CFloaterFrame* panel = FindFloaterByID(kSiteFrameRaisedPanelId, false);
  // A panel that is missing, not created or hidden gives null, and then nothing is raised.
  CWnd* top = panel && panel->m_hWnd && panel->IsWindowVisible() ? panel->GetTopLevelParent() : nullptr;
  if (top) ::SetWindowPos(top->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

LRESULT CSiteFrame::OnDropFiles(WPARAM, LPARAM) {
  ::SetForegroundWindow(GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd);
  // The frame has been brought to the front by now; the drop itself is left to the default
  // handling.
  return Default();
}

void CSiteFrame::OnInitMenuPopup(CMenu* menu, UINT index, BOOL systemMenu) {
  // The hook is optional, and a missing hook or menu leaves the popup as it is.
  if (auto prepare = GetFrameScriptMenuHooks().preparePopup; prepare && menu) prepare(menu->m_hMenu, index, systemMenu);
}
