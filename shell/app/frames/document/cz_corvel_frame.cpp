#include "shell/app/frames/document/cz_corvel_frame.h"

#include <algorithm>
#include <utility>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/drawing/ime_helper.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/view.h"
#include "platform/base/system/show_window.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/wingdi.h"
#include "platform/menu/menu.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/imm.h"
#include "platform/win/input/window_input.h"
#include "platform/win/messages/commands.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_on_screen.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/fader_wnd.h"
#include "shell/app/frames/document/frame_activation_listeners.h"
#include "shell/app/frames/document/frame_favorites.h"
#include "shell/app/frames/document/frame_info_bar.h"
#include "shell/app/frames/document/frame_managers.h"
#include "shell/app/frames/document/frame_script_menus.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/managers/frame_manager_neighbours.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/frames/window_drawing.h"
#include "shell/app/launch/outside_changes.h"
#include "shell/app/services/product_factories.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/views/ruler_wnd.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The caption's system menu and boxes, which a maximised frame goes without.
constexpr DWORD kCaptionBoxStyles = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
bool g_applicationActive = true;
bool g_pendingFirstActivation = false;
// The first activation's routine is running.
bool g_activationInProgress = false;
const UINT g_syncFileMessage = ::RegisterWindowMessageW(u"_corvel_frame_sync_file_");
const UINT g_autoCheckResultsMessage = ::RegisterWindowMessageW(u"_Show_Auto_BTC_Results_Update_Msg_");
const UINT g_linkButtonMessage = ::RegisterWindowMessageW(u"vadodor_link_button_get_url_from_point");
const UINT g_rulerUpdateMessage = CRulerWnd::UpdateMessage();

constexpr UINT kToolbarCommands[] = {kFileNewCommand, kFileOpenCommand, kFileSaveCommand};

// The screen's own context: one made for no window is a memory context.
int FrameScreenBitsPerPixel() { return ::GetDeviceCaps(::GetScreenDC(), BITSPIXEL); }

CorvelFrameManager* ProgramFrameManager() {
  const CorvelApp* app = GetCorvelApp();
  return app != nullptr ? app->GetFrameManager() : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CZCorvelFrame, CorvelFrame)

BEGIN_MESSAGE_MAP(CZCorvelFrame, CorvelFrame)
ON_WM_CREATE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateMessage)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageStringMessage)
ON_COMMAND(kFileSaveCommand, OnFileSave)
ON_REGISTERED_MESSAGE(g_syncFileMessage, OnSyncFileMessage)
ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
ON_REGISTERED_MESSAGE(g_autoCheckResultsMessage, OnIgnoredMessage)
ON_REGISTERED_MESSAGE(g_linkButtonMessage, OnLinkButtonGetUrl)
ON_REGISTERED_MESSAGE(g_rulerUpdateMessage, OnRulerUpdateMessage)
ON_MESSAGE(WM_GETMINMAXINFO, OnMinMaxInfo)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMessage)
ON_MESSAGE(kCommandHelpMessage, OnCommandHelpQuery)
ON_COMMAND(kAboutCommand, OnAbout)
ON_COMMAND(kToggleHeadPaneCommand, OnToggleHeadPane)
ON_UPDATE_COMMAND_UI(kToggleHeadPaneCommand, OnUpdateToggleHeadPane)
ON_COMMAND(kNewDefaultPageCommand, OnNewDefaultPage)
ON_COMMAND(kNewPageFromCurrentCommand, OnNewPageFromCurrent)
ON_COMMAND(kPagePropertiesCommand, OnPageProperties)
ON_COMMAND(kPagePropertiesToolbarCommand, OnPageProperties)
ON_COMMAND_RANGE(kSiteFilesCommand, kSiteFilesCommand, OnSiteWindowCommand)
ON_COMMAND_RANGE(kSiteWindowFilesCommand, kSiteWindowFilesCommand, OnSiteWindowCommand)
ON_COMMAND_RANGE(kSiteMapCommand, kSiteMapCommand, OnSiteWindowCommand)
ON_COMMAND_RANGE(kSiteWindowMapCommand, kSiteWindowMapCommand, OnSiteWindowCommand)
ON_COMMAND_RANGE(kSiteWindowCommandFirst, kSiteWindowCommandLast, OnSiteWindowCommand)
ON_COMMAND_RANGE(kWindowListFirst, kWindowListLast, OnWindowListCommand)
// Retired commands that menus may still name.
ON_COMMAND(32040, OnCommandWithoutEffect)
ON_COMMAND(30239, OnCommandWithoutEffect)
ON_UPDATE_COMMAND_UI(kAlwaysDisabledEditCommand, OnUpdateAlwaysDisabled)
ON_UPDATE_COMMAND_UI(kAlwaysDisabledMenuItem, OnUpdateAlwaysDisabled)
ON_UPDATE_COMMAND_UI(57636, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(30010, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(57641, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(32027, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(40026, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(32369, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(40054, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(20009, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(30241, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(32003, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(30192, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(32389, OnUpdateAlwaysEnabled)
// The help index and two editing commands.
ON_UPDATE_COMMAND_UI(57666, OnUpdateEnabledOutsideModalState)
ON_UPDATE_COMMAND_UI(32032, OnUpdateEnabledOutsideModalState)
ON_UPDATE_COMMAND_UI(32033, OnUpdateEnabledOutsideModalState)
ON_COMMAND(kHelpIndexCommand, OnHelpIndex)
ON_COMMAND(kDefaultHelpCommand, OnHelpIndex)
ON_COMMAND(kHelpUsingCommand, OnHelpUsing)
ON_COMMAND(kHelpForFocusCommand, OnHelpForFocus)
ON_COMMAND(kContextHelpCommand, OnContextHelp)
ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
ON_UPDATE_COMMAND_UI(kRecreateSiteCacheCommand, OnUpdateRecreateSiteCache)
END_MESSAGE_MAP()

BOOL CZCorvelFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (RouteScriptMenuCommand(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Favorites share their range with the site window's ids, which come
  // first, and with page commands, which they go before.
  if (pHandlerInfo == nullptr && nID != kSiteWindowFilesCommand && nID != kSiteWindowMapCommand &&
      IsFavoriteCommand(nID)) {
    if (nCode == CN_COMMAND) {
      OnFavorite(nID);
      return TRUE;
    }
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
      OnUpdateFavorite(static_cast<CCmdUI*>(pExtra));
      return TRUE;
    }
  }
  return CorvelFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CZCorvelFrame::ResetFirstActivation() {
  g_applicationActive = true;
  g_pendingFirstActivation = false;
}

bool CZCorvelFrame::ApplicationActive() { return g_applicationActive; }
bool CZCorvelFrame::PendingFirstActivation() { return g_pendingFirstActivation; }

UINT CZCorvelFrame::SyncFileMessage() { return g_syncFileMessage; }
UINT CZCorvelFrame::AutoCheckResultsMessage() { return g_autoCheckResultsMessage; }

namespace {

// The page frame that had the keyboard focus last; null once it is gone.
CorvelFrame* g_lastFocusFrame = nullptr;

void RememberFocusFrame(CorvelFrame* frame) {
  if (g_lastFocusFrame == frame) return;
  if (g_lastFocusFrame != nullptr) g_lastFocusFrame->UnregisterNullingPointer(&g_lastFocusFrame);
  g_lastFocusFrame = frame;
  if (frame != nullptr) frame->RegisterNullingPointer(&g_lastFocusFrame);
}

// An unfinished input-method word in the editing view goes into the page
// before the view is left.
void CompleteEditingComposition(CView* view) {
  if (view == nullptr || CorvelView::CastToCorvelView(view) == nullptr) return;
  IMEHelper* helper = ::GetFocus() == view->m_hWnd ? GetFocusedIMEHelper() : nullptr;
  if (helper != nullptr)
    helper->CompleteComposition(view->m_hWnd);
  else
    NotifyCompositionString(view->m_hWnd, CPS_COMPLETE);
}

// The template updates that the work in between brings run at its end; a
// tracker already open (a command under way) stays its owner's.
class FrameTemplateUpdates {
 public:
  explicit FrameTemplateUpdates(CorvelApp& app) : app_(app), own_(!app.updateTracker) { app_.EnsureUpdateTracker(); }
  ~FrameTemplateUpdates() {
    if (own_) app_.DeleteUpdateTracker();
  }
  FrameTemplateUpdates(const FrameTemplateUpdates&) = delete;
  FrameTemplateUpdates& operator=(const FrameTemplateUpdates&) = delete;
  // The number run; negative when the user cancelled them.
  int Run() { return app_.RunPendingUpdates(); }

 private:
  CorvelApp& app_;
  const bool own_;
};

// Null while the program has none, or while it is being taken down.
CFloaterManager* LiveFloaterManager() {
  CFloaterManager* floaters = GetFloaterManager();
  return floaters != nullptr && !floaters->IsDestroying() ? floaters : nullptr;
}

}  // namespace

void CZCorvelFrame::OnMainFrameActivateApp(BOOL active, DWORD) {
  if (active) {
    if (!g_applicationActive) g_pendingFirstActivation = true;
    g_applicationActive = true;
  } else if (!g_activationInProgress) {
    // What the first activation brings up (a question about a changed
    // file) may take the program away for a moment: that is no leaving.
    g_applicationActive = false;
    if (IsMdiChild()) GetFrameNeighbours().SiteFilesPanelAppDeactivated();
  }
  // The floating panels leave with the program and come back with it (a
  // click may have marked the program active already).
  if (CFloaterManager* floaters = LiveFloaterManager()) floaters->OnAppActivate(active != FALSE, this);
}

void CZCorvelFrame::OnMainFrameActivate(UINT state, CWnd* other, BOOL minimised) {
  if (state == WA_INACTIVE) {
    codeViewActive_ = false;
    CompleteEditingComposition(GetActiveView());
  }
  if (!IsHidden())
    if (CFloaterManager* floaters = LiveFloaterManager()) floaters->OnFrameActivate(state, other, minimised, this);
  if (state == WA_INACTIVE || minimised || !g_pendingFirstActivation) return;
  g_pendingFirstActivation = false;
  // The user is back: pages, templates, pictures and the site listing may
  // have changed meanwhile.
  g_activationInProgress = true;
  PostMessage(SyncFileMessage());
  RefreshTemplateInstances();
  RepaintViews();
  if (IsMdiChild()) GetFrameNeighbours().RefreshSiteFilesPanel();
  g_activationInProgress = false;
}

// A page window of its own keeps looking active while the user works in a
// floating panel: the panels serve it. Its own floating windows are the
// framework's business already.
void CZCorvelFrame::KeepActiveLookBesideFloatingPanel(UINT state, HWND other) {
  if (state != WA_INACTIVE || dynamic_cast<CFloaterMiniFrame*>(CWnd::FromHandlePermanent(other)) == nullptr) return;
  CorvelFrame::WindowProc(WM_NCACTIVATE, TRUE, 0);
}

bool CZCorvelFrame::IsMdiChild() const { return (GetStyle() & WS_CHILD) != 0; }

void CZCorvelFrame::RefreshTemplateInstances() { GetFrameNeighbours().RecheckTemplateInstances(this); }

void CZCorvelFrame::InvalidateDocumentViews() {
  for (CorvelView* view : EditingViews()) view->Invalidate(FALSE);
}

void CZCorvelFrame::RefreshDocumentViews() {
  for (CorvelView* view : EditingViews()) view->InvalidateAll();
}

void CZCorvelFrame::RebuildDocumentViews() {
  for (CorvelView* view : EditingViews()) {
    if (!view->IsReady()) continue;
    view->RebuildView(false);
    view->InvalidateAll();
  }
}

void CZCorvelFrame::OnUpdateRecreateSiteCache(CCmdUI* ui) { GetFrameNeighbours().UpdateRecreateSiteCache(ui); }

LRESULT CZCorvelFrame::OnMouseActivateMessage(WPARAM, LPARAM) {
  if (!g_applicationActive) {
    g_applicationActive = true;
    g_pendingFirstActivation = true;
    if (AnyDocumentChangedOnDisk()) return MA_ACTIVATEANDEAT;
  }
  return Default();
}

LRESULT CZCorvelFrame::OnSyncFileMessage(WPARAM, LPARAM) {
  CorvelApp* app = GetCorvelApp();
  if (app == nullptr) {
    CheckOpenDocumentsForOutsideChanges(false, 0);
    return 0;
  }
  FrameTemplateUpdates updates(*app);
  CheckOpenDocumentsForOutsideChanges(false, 0);
  RefreshTemplateInstances();
  updates.Run();
  return 0;
}

LRESULT CZCorvelFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT handled = 0; HandleContextHelpMessage(message, wParam, lParam, handled)) return handled;
  // While a menu is open the program's cached command states are not trusted.
  if (message == WM_ENTERMENULOOP || message == WM_EXITMENULOOP)
    if (CorvelApp* app = GetCorvelApp()) app->SetInMenuLoop(message == WM_ENTERMENULOOP ? TRUE : FALSE);
  if (message == WM_INITMENUPOPUP)
    PrepareFramePopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), static_cast<BOOL>(HIWORD(lParam)));
  // While the program closes its windows, frames no longer lay themselves
  // out anew.
  if (message == WM_SIZE || message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED) {
    const CorvelApp* app = GetCorvelApp();
    if (app != nullptr && app->IsShuttingDown()) return 0;
  }
  // The status panes follow the frame's size.
  if (message == WM_WINDOWPOSCHANGING) {
    const LRESULT result = CorvelFrame::WindowProc(message, wParam, lParam);
    const auto* change = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (change != nullptr && (change->flags & SWP_NOSIZE) == 0) UpdateStatusPanes();
    return result;
  }
  if (message == WM_SHOWWINDOW && wParam && toolbarsAwaitShow_) {
    const LRESULT result = CorvelFrame::WindowProc(message, wParam, lParam);
    toolbarsAwaitShow_ = false;
    CreateToolbars(false);
    RecalcLayout();
    return result;
  }
  if (message == WM_SETFOCUS) return OnFrameFocus(wParam, lParam);
  // The window list names frames by position from its first command on.
  if (message == WM_SETTEXT) ::SetWindowLongPtrW(m_hWnd, GWLP_ID, kWindowListFirst);
  if (message == WM_ACTIVATE && !IsMdiChild()) {
    const LRESULT result = CorvelFrame::WindowProc(message, wParam, lParam);
    KeepActiveLookBesideFloatingPanel(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    return result;
  }
  if (message == WM_NCACTIVATE) {
    const LRESULT result = CorvelFrame::WindowProc(message, wParam, lParam);
    // A page window's caption follows its activation, which the main
    // window's own activation does not report.
    OnMainFrameActivate(wParam ? WA_ACTIVE : WA_INACTIVE, this, ::IsIconic(m_hWnd));
    return result;
  }
  if (message < kFirstWorkspaceMessage || message > kLastWorkspaceMessage)
    return CorvelFrame::WindowProc(message, wParam, lParam);
  if (message == kWorkflowTrackingMessage) {
    GetFrameNeighbours().ShowWorkflowTracking();
  } else if (FrameWorkspace* manager = FindWorkspaceManager(m_hWnd)) {
    manager->OnFrameMessage(message, wParam, lParam);
  }
  return 1;
}

LRESULT CZCorvelFrame::OnFrameFocus(WPARAM wParam, LPARAM lParam) {
  const CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* manager = ProgramFrameManager();
  if ((app != nullptr && app->IsShuttingDown()) || IsClosing()) return 0;
  CorvelFrame* lastFocus = g_lastFocusFrame;
  RememberFocusFrame(this);
  // Coming from a floating panel, the focus may skip the activation of the
  // page window that had it before: that one learns it is left.
  const HWND previous = reinterpret_cast<HWND>(wParam);
  if (lastFocus != nullptr && lastFocus != this &&
      dynamic_cast<CFloaterMiniFrame*>(CWnd::FromHandlePermanent(previous)) != nullptr) {
    lastFocus->OnMainFrameActivate(WA_INACTIVE, this, FALSE);
    if (CView* view = lastFocus->GetActiveView()) view->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd));
  }
  if (manager != nullptr) manager->OnFrameActivated(this);
  const LRESULT result = CorvelFrame::WindowProc(WM_SETFOCUS, wParam, lParam);
  CView* view = GetActiveView();
  if (view != nullptr && CorvelView::CastToCorvelView(view) != nullptr && ::GetFocus() != view->m_hWnd)
    view->SetFocus();
  return result;
}

int CZCorvelFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // No page window comes up while the program waits on a modal window.
  if (IsModalStateActive()) return -1;
  MakeManagers();
  if (CorvelFrame::OnCreate(lpcs) == -1) return -1;
  // A frame made unseen (for a script) gets its toolbars once it shows.
  toolbarsAwaitShow_ = CorvelFrameManager::ShowCommand() == kShowHidden;
  statusBar_.clearFrameLinkText = [this] { ClearStatusLinkText(); };
  statusBar_.updateFramePanes = [this] { UpdateStatusPanes(); };
  if (!CreateBars()) return -1;
  // Made hidden where the editing view stands; the layout centres it.
  RECT place{0, 0, kMessageMinWidth, kMessageHeight};
  if (CWnd* rows =
          headSplitter_ && ::IsWindow(headSplitter_->m_hWnd) ? headSplitter_.get() : GetDlgItem(AFX_IDW_PANE_FIRST)) {
    rows->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  }
  if (!messageStatic_.Create(u"", WS_CHILD | SS_CENTER, place, this, kMessageStaticId)) return -1;
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    messageStatic_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()));
  dropTarget_.Register(this);
  // A frame with a workspace starts browsing; the workspace switches it to
  // editing when it opens a page there. Without one nothing would.
  if (workspaceManager_) SetViewMode(kBrowseViewMode, true);
  return 0;
}

void CZCorvelFrame::MakeManagers() {
  const FrameManagerHooks& hooks = GetFrameManagerHooks();
  if (hooks.makeFileStateManager && !fileStateManager_) fileStateManager_ = hooks.makeFileStateManager(this);
  if (!hooks.makeWorkspaceManager || workspaceManager_) return;
  workspaceManager_ = hooks.makeWorkspaceManager(this);
  if (!workspaceManager_) return;
  RegisterWorkspaceManager(m_hWnd, workspaceManager_.get());
  workspaceEvents_.ListenTo(&workspaceManager_->StateChanges());
}

BOOL CZCorvelFrame::CreateBars() {
  if (!simpleDock_.CreateDock(this)) return FALSE;
  if (!statusBar_.CreateBar()) return FALSE;
  // A run that only administers a site shows no toolbars.
  const CorvelApp* app = GetCorvelApp();
  if (app == nullptr || !app->launchAndAdminister) {
    if (!toolbar_.Create(&simpleDock_) ||
        !toolbar_.SetButtons(kToolbarCommands, static_cast<int>(std::size(kToolbarCommands))))
      return FALSE;
    if (!CreateToolbars(false)) return FALSE;
    throbber_ =
        std::make_unique<Throbber>(GetBrowser(true), kThrobberFirstImage, kThrobberLastImage, kThrobberLoopStart);
    if (!throbber_->CreateThrobber(ThrobberHost(), nextToolbarId_++)) return FALSE;
    // Shown by the workspace when it has something to say.
    if (const auto makeInfoBar = GetFrameInfoBarHooks().makeInfoBar) {
      infoBar_ = makeInfoBar(this);
      if (infoBar_ &&
          !infoBar_->Create(nullptr, u"Info Bar", WS_CHILD, RECT{0, 0, 0, 0}, &simpleDock_, nextToolbarId_++))
        infoBar_.reset();
    } else {
      NoteEmptySlot("FrameInfoBarHooks.makeInfoBar");
    }
    barsCreated_ = true;
  }
  RecalcLayout();
  return TRUE;
}

void CZCorvelFrame::OnDestroy() {
  DestroyToolbars();
  dropTarget_.Revoke();
  // Others may have put their own workspace in its place.
  if (workspaceManager_ && FindWorkspaceManager(m_hWnd) == workspaceManager_.get()) UnregisterWorkspaceManager(m_hWnd);
  if (CorvelFrameManager* manager = ProgramFrameManager()) manager->ForgetFrame(this);
  // Nor may the application's records of active frames outlive it.
  if (CorvelApp* app = GetCorvelApp()) app->ForgetFrame(this);
  CorvelFrame::OnDestroy();
}

bool CZCorvelFrame::SetInOpen(bool inOpen) { return std::exchange(inOpen_, inOpen); }

bool CZCorvelFrame::IsClosing() const {
  const CorvelFrameManager* manager = ProgramFrameManager();
  return closingMark_ || (manager != nullptr && manager->IsClosing(this));
}

void CZCorvelFrame::OnClose() {
  CorvelFrameManager* manager = ProgramFrameManager();
  if (manager == nullptr || manager->IsClosing(this)) {
    CorvelFrame::OnClose();
    return;
  }
  manager->CloseFrame(this);
}

namespace {

// The frame's margins around its content.
constexpr RECT kFrameMargins{3, 6, 6, 5};

RECT InsideFrameMargins(const RECT& client) {
  return RECT{client.left + kFrameMargins.left, client.top + kFrameMargins.top, client.right - kFrameMargins.right,
              client.bottom - kFrameMargins.bottom};
}

}  // namespace

bool CZCorvelFrame::IsWorkspaceStateToolbar(const CString& id) {
  for (const char16_t* kept : {kBrowserToolbarId, kBrowserAddressToolbarId, kObjectsToolbarId, kTextStateToolbarId,
                               kImageToolbarId, kInBoxToolbarId, kSentItemsToolbarId})
    if (id == kept) return true;
  return false;
}

std::vector<std::pair<CString, CControlBar*>> CZCorvelFrame::ScriptRowToolbars() const {
  return scriptToolbars_ ? scriptToolbars_->RowToolbars() : std::vector<std::pair<CString, CControlBar*>>{};
}

CWnd* CZCorvelFrame::ThrobberHost() {
  for (const auto& [id, bar] : ScriptRowToolbars())
    if (id == kBrowserToolbarId) return bar;
  return &toolbar_;
}

void CZCorvelFrame::LayoutBars(RECT& rect) {
  if (!barsCreated_ || !::IsWindow(simpleDock_.m_hWnd)) return;
  // The frame's own toolbar, the script toolbars in their list's order, and
  // the information bar last.
  std::vector<CControlBar*> bars{&toolbar_};
  for (const auto& entry : ScriptRowToolbars()) bars.push_back(entry.second);
  if (infoBar_ && ::IsWindow(infoBar_->m_hWnd)) bars.push_back(infoBar_.get());
  rect.top += simpleDock_.LayoutBars(rect, bars);
  // The busy animation stands at the end of its toolbar, centred.
  if (!throbber_ || !::IsWindow(throbber_->m_hWnd) || !throbber_->IsWindowVisible()) return;
  RECT row;
  ::GetClientRect(::GetParent(throbber_->m_hWnd), &row);
  const SIZE size = throbber_->ImageSize();
  throbber_->MoveWindow(row.right - size.cx, (row.bottom - size.cy) / 2, size.cx, size.cy);
}

void CZCorvelFrame::LayoutBarsOnly() {
  RECT client;
  GetClientRect(&client);
  RECT rect = InsideFrameMargins(client);
  LayoutBars(rect);
}

void CZCorvelFrame::RecalcLayout(BOOL bNotify) {
  const CorvelApp* app = GetCorvelApp();
  if ((app != nullptr && app->launchAndAdminister) || inLayout_) return;
  // Covered by a maximised frame, the layout waits until this frame shows.
  if (DeferLayoutBehindMaximised()) return;
  deferredLayout_ = false;
  if (!barsCreated_) {
    CorvelFrame::RecalcLayout(bNotify);
    return;
  }
  inLayout_ = true;
  RECT client;
  GetClientRect(&client);
  // The margins and the panel follow the size: drawn afresh when it changes.
  if (!::EqualRect(&client, &laidOutClient_)) {
    laidOutClient_ = client;
    Invalidate();
  }
  RECT rect = InsideFrameMargins(client);
  LayoutBars(rect);
  rect.left -= 2;
  rect.right += 2;
  if (::IsWindow(statusBar_.m_hWnd) && (statusBar_.GetStyle() & WS_VISIBLE)) {
    const CSize size = statusBar_.CalcFixedLayout(TRUE, TRUE);
    const int width = std::min<int>(size.cx, rect.right - rect.left);
    statusBar_.SetWindowPos(nullptr, rect.left, rect.bottom - size.cy + 2, width, std::max(0, size.cy - 2),
                            SWP_NOZORDER | SWP_NOACTIVATE);
    rect.bottom = rect.bottom - size.cy + 4;
  }
  // The dock bars of the frame's script toolbars take their strips inside.
  RECT rest = rect;
  RepositionBars(AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, 0xFFFF, reposQuery, &rest, &rect);
  RepositionBars(AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, 0xFFFF, reposDefault, nullptr, &rect);
  RECT views{rest.left, rest.top + 1, rest.right, rest.bottom - 4};
  PlaceSpecialMessage(views);
  PlaceMessage(views, rect);
  inLayout_ = false;
}

void CZCorvelFrame::PlaceMessage(const RECT& area, const RECT& content) {
  const int width = std::max<int>(area.right - area.left, 0);
  const int height = std::max<int>(area.bottom - area.top, 0);
  // The editing rows (or the lone view) and the browser share the area.
  CWnd* rows =
      headSplitter_ && ::IsWindow(headSplitter_->m_hWnd) ? headSplitter_.get() : GetDlgItem(AFX_IDW_PANE_FIRST);
  CWnd* browserWindow = browser_ != nullptr ? browser_->ViewWindow() : nullptr;
  for (CWnd* window : {rows, browserWindow})
    if (window != nullptr)
      window->SetWindowPos(nullptr, area.left, area.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  const bool browsing = GetViewMode() == kBrowseViewMode;
  if (rows != nullptr) rows->ShowWindow(messageMode || browsing ? SW_HIDE : SW_SHOWNA);
  if (browserWindow != nullptr) browserWindow->ShowWindow(browsing && !messageMode ? SW_SHOWNA : SW_HIDE);
  if (!::IsWindow(messageStatic_.m_hWnd)) return;
  // Centred by the content's size from the client's corner, never narrower
  // than its minimum, even when it then overhangs the frame.
  const int contentWidth = content.right - content.left;
  const int messageWidth = std::max<int>(contentWidth - 20, kMessageMinWidth);
  messageStatic_.MoveWindow((contentWidth - messageWidth) / 2, (content.bottom - content.top - kMessageHeight) / 2,
                            messageWidth, kMessageHeight);
  // The design pane gives way to the message, frames and all.
  CWnd* view = GetFramesetView() ? static_cast<CWnd*>(GetFramesetView()) : GetActiveView();
  if (messageMode) {
    if (view) view->ShowWindow(SW_HIDE);
    messageStatic_.ShowWindow(SW_SHOWNA);
    messageStatic_.SetFocus();
  } else {
    messageStatic_.ShowWindow(SW_HIDE);
    if (view && !browsing && !(view->GetStyle() & WS_VISIBLE)) view->ShowWindow(SW_SHOWNA);
  }
}

void CZCorvelFrame::ShowMessage(const CString& text) {
  if (messageMode) return;
  messageMode = 1;
  messageStatic_.SetWindowText(text);
  RecalcLayout();
}

void CZCorvelFrame::HideMessage() {
  if (!messageMode) return;
  messageMode = 0;
  messageStatic_.SetWindowText(u"");
  RecalcLayout();
}

void CZCorvelFrame::ShowSpecialMessage(const CString& text) {
  if (!::IsWindow(specialMessage_.m_hWnd)) {
    if (!specialMessage_.Create(u"", WS_CHILD | SS_CENTER | SS_CENTERIMAGE, RECT{0, 0, 0, 0}, this, kSpecialMessageId))
      return;
    if (CFont* font = UIFontTable::Instance().GetFont(0, 1))
      specialMessage_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()));
  }
  specialMessage_.SetWindowText(text);
  specialMessageShown_ = true;
  RecalcLayout();
}

void CZCorvelFrame::HideSpecialMessage() {
  if (!specialMessageShown_) return;
  specialMessageShown_ = false;
  specialMessage_.ShowWindow(SW_HIDE);
  RecalcLayout();
}

void CZCorvelFrame::PlaceSpecialMessage(RECT& area) {
  if (!specialMessageShown_ || !::IsWindow(specialMessage_.m_hWnd)) return;
  const int height = std::min<int>(kSpecialMessageHeight, std::max<int>(area.bottom - area.top, 0));
  specialMessage_.SetWindowPos(nullptr, area.left, area.top, std::max<int>(area.right - area.left, 0), height,
                               SWP_NOZORDER | SWP_NOACTIVATE);
  specialMessage_.ShowWindow(SW_SHOWNA);
  area.top += height;
}

void CZCorvelFrame::FadeToolbars(bool fadeIn) {
  if (!::IsWindow(simpleDock_.m_hWnd) || !::IsWindow(toolbar_.m_hWnd) || !throbber_) return;
  // A fade no one can see yet (the first page's, before the program's first
  // idle time) or any more would only hold the program up: the row just
  // shows or goes.
  if (!pl::IsWindowOnScreen(m_hWnd)) {
    simpleDock_.ShowWindow(fadeIn ? SW_SHOWNA : SW_HIDE);
    lastFadeAlphas_.clear();
    lastFadeTicks_.clear();
    RecalcLayout();
    return;
  }
  // The gradient band spans the toolbar that heads the row: the browser's
  // while it shows, else the objects toolbar, else the frame's own; the
  // rest fades on plain face.
  int bandHeight = -1;
  if (scriptToolbars_)
    bandHeight = scriptToolbars_->ToolbarClientHeight(
        scriptToolbars_->IsToolbarVisible(kBrowserToolbarId) ? kBrowserToolbarId : kObjectsToolbarId);
  if (bandHeight < 0) {
    RECT own;
    toolbar_.GetClientRect(&own);
    bandHeight = own.bottom;
  }
  if (fadeIn) simpleDock_.ShowWindow(SW_HIDE);  // the row shows once the fade has run
  // A palette screen cannot blend: the row slides instead, as it does when
  // no fader can be made.
  FaderWnd fader;
  if (FrameScreenBitsPerPixel() > 8 && fader.Start(this, &simpleDock_, fadeIn, bandHeight)) {
    fader.Run();
    lastFadeAlphas_ = fader.DrawnAlphas();
    lastFadeTicks_ = fader.StepTicks();
    fader.DestroyWindow();
  } else {
    SlideWindow(&simpleDock_, fadeIn, this);
  }
  RecalcLayout();
}

void CZCorvelFrame::ActivateFrame(int nCmdShow) {
  // A run that only administers a site shows no page window.
  if (const CorvelApp* app = GetCorvelApp(); app != nullptr && app->launchAndAdminister) return;
  // A page made while no frame was active fills the main window at its
  // first activation, whatever was asked; a page opened while the active
  // frame is maximised is maximised too.
  auto* active = GetMDIFrame() ? dynamic_cast<CZCorvelFrame*>(GetMDIFrame()->MDIGetActive()) : nullptr;
  if (maximiseOnFirstShow_ || (active && active != this && active->IsMaximised())) nCmdShow = SW_SHOWMAXIMIZED;
  maximiseOnFirstShow_ = false;
  // A maximised show asked of the next frame is spent on this one.
  if (IsMdiChild() && CorvelFrameManager::ShowCommand() == kShowMaximised) {
    nCmdShow = SW_SHOWMAXIMIZED;
    CorvelFrameManager::SetShowCommand(kShowUnset);
  }
  if (nCmdShow == SW_SHOWMAXIMIZED) {
    Maximise();
    nCmdShow = SW_SHOW;
  }
  CorvelFrame::ActivateFrame(nCmdShow);
}

LRESULT CZCorvelFrame::OnSysCommandMessage(WPARAM wParam, LPARAM) {
  if ((wParam & 0xFFF0) == SC_RESTORE && maximised_) {
    Restore();
    return 0;
  }
  if ((wParam & 0xFFF0) != kNextWindowSystemCommand) return Default();
  for (HWND next = ::GetWindow(m_hWnd, GW_HWNDNEXT); next != nullptr; next = ::GetWindow(next, GW_HWNDNEXT)) {
    auto* frame = dynamic_cast<CZCorvelFrame*>(CWnd::FromHandlePermanent(next));
    if (frame == nullptr || !frame->IsWindowVisible()) continue;
    if (maximised_) frame->Maximise();
    frame->MDIActivate();
    return 0;
  }
  return 0;
}

void CZCorvelFrame::Maximise() {
  maximised_ = true;
  // No caption, nor its menu and boxes: the frame fills the main window.
  ModifyStyle(WS_CAPTION | WS_THICKFRAME | kCaptionBoxStyles, WS_MAXIMIZE);
  FitToClientArea();
}

void CZCorvelFrame::Restore() {
  if (!maximised_) return;
  maximised_ = false;
  // Its own caption again, with the boxes that close, minimise and maximise
  // it.
  ModifyStyle(WS_MAXIMIZE, WS_CAPTION | WS_THICKFRAME | kCaptionBoxStyles);
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The frames that stood behind it lay themselves out now.
  CWnd* client = GetParent();
  if (client == nullptr) return;
  for (HWND child = ::GetWindow(client->m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    auto* frame = dynamic_cast<CZCorvelFrame*>(CWnd::FromHandlePermanent(child));
    if (frame != nullptr && frame != this && frame->deferredLayout_) frame->RecalcLayout();
  }
}

bool CZCorvelFrame::DeferLayoutBehindMaximised() {
  CMDIFrameWnd* main = GetMDIFrame();
  auto* active =
      main != nullptr && main->m_hWndMDIClient ? dynamic_cast<CZCorvelFrame*>(main->MDIGetActive()) : nullptr;
  // A hidden frame keeps its layout: scripts measure the pages it shows.
  if (active == nullptr || active == this || !active->IsMaximised() || IsHidden()) return false;
  deferredLayout_ = true;
  return true;
}

void CZCorvelFrame::FitToClientArea() {
  CMDIFrameWnd* main = GetMDIFrame();
  if (!maximised_ || !main || !main->m_hWndMDIClient) return;
  RECT client;
  ::GetClientRect(main->m_hWndMDIClient, &client);
  MoveWindow(0, 0, client.right, client.bottom);
}

void CZCorvelFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  // While the program shuts down, activations change nothing.
  if (const CorvelApp* app = GetCorvelApp(); app != nullptr && app->IsShuttingDown()) return;
  ActivateAmongChildren(bActivate, pActivateWnd, pDeactivateWnd);
  if (scriptToolbars_) scriptToolbars_->ShowFloatingToolbars(bActivate != FALSE);
  if (!bActivate) {
    NotifyFrameActivation(this, FALSE);
    return;
  }
  if (deferredLayout_) RecalcLayout();
  if (FrameWorkspace* workspace = FindWorkspaceManager(m_hWnd)) workspaceEvents_.ListenTo(&workspace->StateChanges());
  if (auto* main = dynamic_cast<MDIMainFrame*>(GetMDIFrame())) main->SetCurrentDocumentFrame(this);
  if (CorvelApp* app = GetCorvelApp()) app->SetActiveFrame(this);
  if (CorvelFrameManager* manager = ProgramFrameManager()) manager->OnFrameActivated(this);
  statusBar_.AttachToWorkspace();
  NotifyFrameActivation(this, TRUE);
}

bool CZCorvelFrame::IsEditState() const {
  const FrameWorkspace* workspace = FindWorkspaceManager(m_hWnd);
  return workspace != nullptr ? workspace->CurrentState() == kWorkspaceEdit : !IsNoEditing();
}

bool CZCorvelFrame::MapAltLeft(MSG& msg) const {
  // The browser's back, forward and home shortcuts must not fire while
  // editing.
  if (msg.message != WM_SYSKEYDOWN || !IsEditState()) return false;
  switch (msg.wParam) {
    case VK_LEFT: msg.wParam = kKeypad4; return true;
    case VK_RIGHT: msg.wParam = kKeypad6; return true;
    case VK_HOME: msg.wParam = kKeypad7; return true;
    default: return false;
  }
}

BOOL CZCorvelFrame::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && CycleFloatingPanels(*pMsg)) return TRUE;
  // Keys wait while context help waits for its click; Escape ends the wait.
  if (pMsg && contextHelpMode_ &&
      (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_CHAR ||
       pMsg->message == WM_KEYUP)) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) EndContextHelp();
    return TRUE;
  }
  if (pMsg) MapAltLeft(*pMsg);
  return CorvelFrame::PreTranslateMessage(pMsg);
}

void CZCorvelFrame::OnFileSave() {
  if (auto* doc = dynamic_cast<CorvelDoc*>(GetActiveDocument())) doc->DoFileSave();
}

// The command line of a later copy, as the application's hand-off passes it
// (lParam a CString).
LRESULT CZCorvelFrame::OnLaunchDocumentMessage(WPARAM, LPARAM lParam) {
  CorvelApp* app = GetCorvelApp();
  const auto* commandLine = reinterpret_cast<const CString*>(lParam);
  return app && commandLine ? app->OnLaunchDocumentMessage(*commandLine) : 0;
}

LRESULT CZCorvelFrame::OnLaunchDocumentListMessage(WPARAM, LPARAM lParam) {
  CorvelApp* app = GetCorvelApp();
  const auto* commandLine = reinterpret_cast<const CString*>(lParam);
  return app && commandLine ? app->OnLaunchDocumentListMessage(*commandLine) : 0;
}

BOOL CZCorvelFrame::OnQueryEndSession() {
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* manager = ProgramFrameManager();
  if (app == nullptr || manager == nullptr) {
    CDocument* doc = GetActiveDocument();
    return !doc || doc->SaveModified();
  }
  FrameManagerNeighbours& neighbours = manager->Neighbours();
  BOOL answer = TRUE;
  {
    // Pages saved now may bring template updates; they run before the answer.
    FrameTemplateUpdates updates(*app);
    // Each frame settles its frameset's pages, then its page.
    answer = !manager->ForEachFrame(
        [&](CorvelFrame* frame) { return frame->QuerySaveDocuments() && neighbours.FrameCanClose(frame) ? 0 : 1; });
    if (updates.Run() < 0) answer = FALSE;
  }
  if (answer && neighbours.UpdateDialogHasWork()) answer = neighbours.AskYesNo(this, kUpdatesPendingQuestion);
  return answer;
}
