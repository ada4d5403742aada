/*
 * Runs the application's MDI main window: it chooses the window class and start position, lays out
 * the document frames inside it and passes messages on to the current document frame or to a
 * panel. WindowProc takes the registered launch messages and a set of window messages, and leaves
 * the rest to MFC. The forwarding methods share currentFrame, which SetCurrentDocumentFrame
 * changes and LiveCurrentFrame checks before use. PreCreateWindow reads back the placement that
 * SavePlacement writes during DestroyWindow. The derived CZMDIMainFrame sets up docking when the
 * window is created and handles the commands that act on several pages.
 */
#include "shell/app/frames/main/mdi_main_frame.h"

#include "engine/view/commands/command_route.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/control_bar.h"
#include "platform/afx/menu.h"
#include "platform/afx/win_app.h"
#include "platform/base/system/show_window.h"
#include "platform/dlg/resource_icon.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/messages/commands.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_class.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_script_menus.h"
#include "shell/app/frames/focus_area.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/app/frames/main/main_frame_neighbours.h"
#include "shell/app/frames/main/main_frame_placement.h"
#include "shell/app/frames/main/mirel_mdi_dock_bar.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/placement_text.h"
#include "shell/app/frames/screen_areas.h"
#include "shell/app/frames/tool_window_stacking.h"
#include "shell/app/frames/window_snapping.h"
#include "shell/app/look/ui_colors.h"
#include "shell/app/picture_services.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

constexpr UINT kQueryEndSession = 0x0011;
constexpr UINT kEndSession = 0x0016;
constexpr UINT kMoveCommand = 0xF010;
constexpr UINT kMouseMenuCommand = 0xF090;
constexpr UINT kKeyMenuCommand = 0xF100;
// Inclusive end of the range that starts at WM_KEYDOWN (0x100), so character and Alt-key messages
// such as WM_CHAR (0x102) and WM_SYSKEYDOWN (0x104) fall inside it.
constexpr UINT kLastKeyboardMessage = 0x107;
constexpr UINT kSysColorChange = 0x0015;
// The four border styles of a control bar.
constexpr DWORD kBarBorderStyles = 0x0F00;
constexpr const char16_t* kPlacementGroup = u"Settings";
constexpr const char16_t* kPlacementValue = u"MDIWindowPlacement";

// The framework's class copied under the main window's own name, once.
bool RegisterMainFrameClass() {
  // The lambda runs on the first call only and its result is kept, failure included. After a
  // failure there is no second attempt, and PreCreateWindow stays with the class the framework
  // chose.
  static const bool registered = [] {
    auto framework = pl::FindWindowClass(u"AfxWnd");
    if (!framework) return false;
    WNDCLASSW wc{};
    wc.style = framework->style;
    wc.lpfnWndProc = framework->procedure;
    wc.cbClsExtra = framework->classExtra;
    wc.cbWndExtra = framework->windowExtra;
    wc.hInstance = framework->instance;
    wc.hIcon = LoadResourceIcon(kMainFrameIconId);
    if (!wc.hIcon) wc.hIcon = framework->icon;
    wc.hCursor = framework->cursor;
    wc.hbrBackground = framework->background;
    wc.lpszClassName = kMainFrameClassName;
    return RegisterClassW(&wc) != 0;
  }();
  return registered;
}

}  // namespace

IMPLEMENT_DYNCREATE(MDIMainFrame, CMDIFrameWnd)

MDIMainFrame::MDIMainFrame() = default;

// Takes the address of currentFrame back from the document frame, which may outlive this object
// and would otherwise hold a pointer into freed memory.
MDIMainFrame::~MDIMainFrame() { SetCurrentDocumentFrame(nullptr); }

// Windows gives the same number to every program that registers the same string, so another
// process can send this message. The number is known only at run time and cannot be a case label,
// which is why WindowProc compares it with an if.
UINT MDIMainFrame::InternalLaunchMessage() {
  static const UINT message = ::RegisterWindowMessage(u"_orvn_internal_launch_tessaline_document_please_");
  return message;
}

UINT MDIMainFrame::LaunchMessage() {
  static const UINT message = ::RegisterWindowMessage(u"_orvn_launch_tessaline_document_please_");
  return message;
}

UINT MDIMainFrame::ResponseFileMessage() {
  static const UINT message = ::RegisterWindowMessage(u"_corvel_tindral_response_file_");
  return message;
}

BOOL MDIMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  if (cs.lpszClass && RegisterMainFrameClass()) cs.lpszClass = kMainFrameClassName;

  WINDOWPLACEMENT stored{};
  // A failed load passes null on, so the placement is then computed from the configured size and
  // the screens alone.
  const bool haveStored = LoadWindowPlacement(stored, kPlacementGroup, kPlacementValue);
  const MainFramePlacement placement =
      ComputeMainFramePlacement(haveStored ? &stored : nullptr, ConfiguredOpenSize(), CurrentScreenGeometry());
  cs.x = placement.rect.left;
  cs.y = placement.rect.top;
  // CREATESTRUCT wants a width and height, not a right and bottom edge: left 100 and right 900
  // give cx 800.
  cs.cx = placement.rect.right - placement.rect.left;
  cs.cy = placement.rect.bottom - placement.rect.top;
  // The rectangle carries no show state, so that is handed over through the application's
  // m_nCmdShow.
  if (CorvelApp* app = GetCorvelApp()) app->m_nCmdShow = placement.showCommand;
  return TRUE;
}

// The placement and the layouts are saved first, because they describe windows that the base call
// destroys.
BOOL MDIMainFrame::DestroyWindow() {
  SavePlacement();
  if (toolbars_) toolbars_->SaveLayout(1);
  if (CFloaterManager* panels = GetFloaterManager()) panels->SaveLayoutBeforeMainFrameCloses();
  // The menu bar belongs to the script menus and outlives the window.
  ::SetMenu(m_hWnd, nullptr);
  return CMDIFrameWnd::DestroyWindow();
}

void MDIMainFrame::SavePlacement() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(WINDOWPLACEMENT);
  if (!::GetWindowPlacement(m_hWnd, &placement)) return;
  // ShowMainWindow maximises by moving the window over the work area, so Windows still reports it
  // as a normal window of that size. The state and the earlier rectangle are put in here;
  // otherwise the next start would take the full work area for the normal size.
  if (maximised_) {
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = normalRect_;
  }
  pl::AppProfile().WriteProfileString(kPlacementGroup, kPlacementValue, FormatPlacementText(placement));
}

void MDIMainFrame::ShowMainWindow(int showCommand) {
  if (showCommand == SW_SHOWMAXIMIZED) {
    // Must be read before MoveWindow, since SavePlacement later stores it as the size to restore
    // to.
    GetWindowRect(&normalRect_);
    RECT work;
    GetWorkArea(work);
    maximised_ = true;
    MoveWindow(work.left, work.top, work.right - work.left, work.bottom - work.top);
    showCommand = SW_SHOW;
  }
  ShowWindow(showCommand);
  UpdateWindow();
}

void MDIMainFrame::RecalcLayout(BOOL) {
  // The dock bars take their strips; the MDI client (the frame's pane)
  // fills the rest.
  CFrameWnd::RecalcLayout(TRUE);
  if (m_hWndMDIClient) {
    // FromHandlePermanent returns null for a window without a lasting MFC object, and dynamic_cast
    // passes null through, so child windows of other kinds are skipped. The loop follows the base
    // call because the frames are fitted to the client's new size.
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (auto* frame = dynamic_cast<CZCorvelFrame*>(CWnd::FromHandlePermanent(child))) frame->FitToClientArea();
    }
  }
  GetMainFrameNeighbours().RepositionStartPage();
}

void MDIMainFrame::OnUpdateFrameTitle(BOOL) {
  // Sets the bare title, without the active child's name that MFC would normally append.
  if (GetStyle() & FWS_ADDTOTITLE) SetWindowText(m_strTitle);
}

BOOL MDIMainFrame::OnEraseBkgnd(CDC* pDC) {
  CMDIFrameWnd::OnEraseBkgnd(pDC);
  // Reports the background as erased whatever the base class answered, so Windows does not leave
  // the erase pending for the next paint.
  return TRUE;
}

void MDIMainFrame::SetCurrentDocumentFrame(CorvelFrame* frame) {
  // Setting the same frame again must not register the pointer twice. With the old frame
  // unregistered before the new one is registered, at most one frame holds the address of
  // currentFrame.
  if (frame == currentFrame) return;
  if (currentFrame) currentFrame->UnregisterNullingPointer(&currentFrame);
  currentFrame = frame;
  if (currentFrame) currentFrame->RegisterNullingPointer(&currentFrame);
}

CorvelFrame* MDIMainFrame::LiveCurrentFrame() const {
  // A frame object can exist without a window, before creation or after destruction, so callers
  // that need a usable frame get null in that case.
  return currentFrame && ::IsWindow(currentFrame->m_hWnd) ? currentFrame : nullptr;
}

BOOL MDIMainFrame::GetToolbarVisible(UINT id) const {
  CorvelFrame* frame = LiveCurrentFrame();
  if (!frame) return FALSE;
  CControlBar* bar = frame->GetControlBar(id);
  // IsWindowVisible also looks at the parents, so a bar that is switched on inside a hidden frame
  // counts as not visible.
  return bar && bar->IsWindowVisible();
}

BOOL MDIMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CMDIChildWnd* active = MDIGetActive();
  if (RouteMainFrameCommand(this, active, nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A page frame has offered the script menus' commands already.
  return !dynamic_cast<CorvelFrame*>(active) && RouteScriptMenuCommand(nID, nCode, pExtra, pHandlerInfo);
}

BOOL MDIMainFrame::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYDOWN && pMsg->message <= kLastKeyboardMessage && pMsg->hwnd &&
      ::IsChild(m_hWnd, pMsg->hwnd)) {
    // Climbs from the window with the key message towards the main frame and offers the key to the
    // nearest dock only; the break keeps outer docks from being asked. This comes before the base
    // call, so a dock can take a key ahead of the frame's accelerators.
    for (HWND walk = pMsg->hwnd; walk && walk != m_hWnd; walk = ::GetParent(walk)) {
      if (auto* dock = dynamic_cast<CFloaterDock*>(CWnd::FromHandlePermanent(walk))) {
        if (dock->PreTranslateMessage(pMsg)) return TRUE;
        break;
      }
    }
  }
  // A message the base class did not consume goes on to normal dispatch, so the modifier reset
  // below applies only to keys handled here.
  if (!CMDIFrameWnd::PreTranslateMessage(pMsg)) return FALSE;
  // A test script's key presses must not leave modifiers held for the next.
  const CorvelApp* app = GetCorvelApp();
  if (app && app->automatedTest &&
      (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_MENU) < 0)) {
    BYTE keys[256];
    if (::GetKeyboardState(keys)) {
      // The high bit (0x80) marks a key as held and the low bit is its toggle state, so 0 and 1
      // both read as released. The whole table was fetched first so that the other keys keep their
      // state.
      keys[VK_SHIFT] = 1;
      keys[VK_CONTROL] = 0;
      keys[VK_MENU] = 1;
      ::SetKeyboardState(keys);
    }
  }
  return TRUE;
}

BOOL MDIMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  CWnd* panel = GetMainFrameNeighbours().PanelWithOpenOptionsMenu();
  // While a panel has its options menu open, the command is offered to it first; a zero reply
  // means it was not handled and the frame tries it.
  if (panel && ::IsWindow(panel->m_hWnd) && panel->SendMessage(WM_COMMAND, wParam, lParam) != 0) return TRUE;
  return CMDIFrameWnd::OnCommand(wParam, lParam);
}

void MDIMainFrame::OnSysColorChange() { RefreshUIColors(true); }

void MDIMainFrame::EnableMDIDocking(DWORD dockStyle) {
  EnableDockingWithBarClass(this, RUNTIME_CLASS(CMirelMDIDockBar), dockStyle);
}

void MDIMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  const WPARAM menu = reinterpret_cast<WPARAM>(pPopupMenu ? pPopupMenu->m_hMenu : nullptr);
  // Rebuilds the original lParam, with the index in the low word and the system menu flag in the
  // high word: index 2 of a system menu gives 0x00010002. SendMessage returns only when the
  // receiver is done, so its changes are in place before the menu appears.
  const LPARAM where = MAKELPARAM(nIndex, bSysMenu);
  if (CWnd* panel = GetMainFrameNeighbours().PanelWithOpenOptionsMenu()) {
    panel->SendMessage(WM_INITMENUPOPUP, menu, where);
  } else if (CorvelFrame* frame = LiveCurrentFrame()) {
    frame->SendMessage(WM_INITMENUPOPUP, menu, where);
  }
}

LRESULT MDIMainFrame::ForwardLaunch(UINT message, WPARAM wParam, LPARAM lParam) {
  CorvelFrame* frame = LiveCurrentFrame();
  if (!frame) return 0;
  if (message == InternalLaunchMessage()) return frame->OnLaunchDocumentMessage(wParam, lParam);
  if (message == LaunchMessage()) return frame->OnLaunchDocumentListMessage(wParam, lParam);
  // Relies on WindowProc letting only the three registered messages in, so whatever is left here
  // is the response file message.
  return frame->OnResponseFileMessage(wParam, lParam);
}

void MDIMainFrame::OnClose() {
  MainFrameNeighbours& neighbours = GetMainFrameNeighbours();
  // An expanded, docked site window uses up the close request: it collapses and the main window
  // stays open until it is closed again.
  if (neighbours.SiteWindowExpandedAndDocked()) {
    neighbours.CollapseSiteWindow();
    return;
  }
  CorvelApp* app = GetCorvelApp();
  if (app && app->m_pMainWnd == this) {
    app->PrepareForExit();
    // If the application is still not exiting after the preparation, the close is dropped and the
    // window stays.
    if (!app->IsExiting()) return;
  }
  CMDIFrameWnd::OnClose();
}

void MDIMainFrame::OnDestroy() {
  // The toolbars go while the dock bars holding them are still windows.
  toolbars_.reset();
  CMDIFrameWnd::OnDestroy();
}

void MDIMainFrame::OnSize(UINT nType, int cx, int cy) {
  CMDIFrameWnd::OnSize(nType, cx, cy);
  MainFrameNeighbours& neighbours = GetMainFrameNeighbours();
  if (!neighbours.SiteWindowExpandedAndDocked()) return;
  if (CWnd* panel = neighbours.SitePanelWindow()) {
    RECT current;
    panel->GetWindowRect(&current);
    // The panel follows the new client width and keeps its own height. SWP_NOMOVE makes the two
    // zero coordinates count for nothing.
    panel->SetWindowPos(nullptr, 0, 0, cx, current.bottom - current.top, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
  }
}

void MDIMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (!info || !GetMainFrameNeighbours().SiteWindowExpandedAndDocked()) return;
  info->ptMinTrackSize.x = kSiteExpandedMinWidth;
  info->ptMinTrackSize.y = kSiteExpandedMinHeight;
}

void MDIMainFrame::OnSysCommand(UINT command, LPARAM lParam) {
  // Windows uses the low four bits of a system command internally, so a title bar drag can arrive
  // as 0xF012 and must be masked to match 0xF010.
  const UINT kind = command & 0xFFF0;
  if (kind == kMoveCommand) {
    // The casts to short keep the sign for screens left of or above the primary one: 0xFFF6
    // becomes -10, not 65526.
    moveStartCursor = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    GetWindowRect(&moveStartRect);
  } else if (kind == kMouseMenuCommand || kind == kKeyMenuCommand) {
    CString area;
    GetFocusAreaName(area, false);
    CorvelApp* app = GetCorvelApp();
    CFrameWnd* active = app ? app->GetActiveFrame() : nullptr;
    // Moves the focus from the site area to the active frame before the base class opens the menu.
    if (area == u"site" && active && CWnd::GetFocus() != active) active->SetFocus();
  }
}

void MDIMainFrame::OnMoving(RECT* rect) {
  if (!rect) return;
  // The rectangle is rebuilt from the start of the move on each message, so the shift of an
  // earlier snap is not carried along. A drag begun at (500, 300) with the cursor now at (530,
  // 290) moves the starting rectangle by +30 and -10.
  if (moveStartCursor.x != kNoMoveInProgress) {
    POINT cursor;
    ::GetCursorPos(&cursor);
    *rect = moveStartRect;
    OffsetRect(rect, cursor.x - moveStartCursor.x, cursor.y - moveStartCursor.y);
  }
  // Edge 0 stands for a move, since the edge codes of WM_SIZING start at 1.
  SnapWindowRect(*rect, 0, this, false);
}

void MDIMainFrame::OnSizing(UINT edge, RECT* rect) {
  if (rect) SnapWindowRect(*rect, static_cast<int>(edge), this, true);
}

void MDIMainFrame::OnWindowPosChanging(WINDOWPOS* position) {
  // SWP_NOZORDER means the stacking order stays as it is, so there is nothing to adjust.
  if (position && !(position->flags & SWP_NOZORDER)) KeepToolWindowsAbove(this, position);
}

LRESULT MDIMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == InternalLaunchMessage() || message == LaunchMessage() || message == ResponseFileMessage())
    return ForwardLaunch(message, wParam, lParam);
  CorvelApp* app = GetCorvelApp();
  switch (message) {
    case WM_GETMINMAXINFO: {
      const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
      // Runs after the base class so that the minimum size written here is the one that stands.
      // The move, size and position cases below edit their structures through lParam in the same
      // order.
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return result;
    }
    case WM_ACTIVATEAPP: {
      const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
      // Coming back from an outside editor: pictures it changed are read
      // again.
      if (wParam) CheckPicturesForOutsideChanges();
      if (CorvelFrame* frame = LiveCurrentFrame())
        frame->OnMainFrameActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam));
      return result;
    }
    case WM_ACTIVATE: {
      const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
      CorvelFrame* frame = LiveCurrentFrame();
      // During shutdown the document frame is no longer told about activation.
      if (frame && !(app && app->IsShuttingDown()))
        frame->OnMainFrameActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      return result;
    }
    case kQueryEndSession: {
      CorvelFrame* frame = LiveCurrentFrame();
      // The frame's answer decides whether the session may end; with no live frame the main window
      // agrees.
      return frame ? frame->OnQueryEndSession() : TRUE;
    }
    case kEndSession:
      // The session ends whatever the checks answer: the program shuts down
      // as when the user closes it, then exits.
      if (wParam && app) {
        app->PrepareForExit();
        app->ExitInstance();
      }
      return 0;
    // Breaks instead of returning, so the base class still carries out the command. The
    // preparation has to come first, because the base call runs the whole move or menu loop before
    // it returns.
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); break;
    case WM_MOVING: {
      const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
      OnMoving(reinterpret_cast<RECT*>(lParam));
      return result;
    }
    case WM_SIZING: {
      const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
      OnSizing(static_cast<UINT>(wParam), reinterpret_cast<RECT*>(lParam));
      return result;
    }
    case WM_EXITSIZEMOVE:
      // Ends the tracking begun in OnSysCommand; otherwise OnMoving would place a later move by an
      // old starting point.
      moveStartCursor = POINT{kNoMoveInProgress, kNoMoveInProgress};
      moveStartRect = RECT{kNoMoveInProgress, kNoMoveInProgress, kNoMoveInProgress, kNoMoveInProgress};
      break;
    case WM_WINDOWPOSCHANGING: {
      const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
      OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
      return result;
    }
    case kSysColorChange: {
      const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
      OnSysColorChange();
      return result;
    }
    case WM_ENTERMENULOOP:
      if (app) app->SetInMenuLoop(TRUE);
      break;
    case WM_EXITMENULOOP:
      if (app) app->SetInMenuLoop(FALSE);
      break;
    default: break;
  }
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNCREATE(CZMDIMainFrame, MDIMainFrame)

BEGIN_MESSAGE_MAP(CZMDIMainFrame, MDIMainFrame)
ON_WM_CREATE()
ON_COMMAND(kCloseAllCommand, OnCloseAllPages)
ON_COMMAND(kCloseOthersCommand, OnCloseOtherPages)
ON_COMMAND(kSaveAllCommand, OnSaveAllPages)
END_MESSAGE_MAP()

void CZMDIMainFrame::OnSaveAllPages() {
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr;
  // A manager can only have come from an application object, so app needs no check of its own
  // below this line.
  if (manager == nullptr) return;
  // Pages that use a saved template or library item are offered their update.
  app->EnsureUpdateTracker();
  // The frames are activated while the tracker exists, and the pending updates run before it is
  // deleted.
  manager->ActivateAllFrames();
  app->RunPendingUpdates();
  app->DeleteUpdateTracker();
}

void CZMDIMainFrame::OnCloseAllPages() {
  const CorvelApp* app = GetCorvelApp();
  if (CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr) manager->CloseAll();
}

void CZMDIMainFrame::OnCloseOtherPages() {
  const CorvelApp* app = GetCorvelApp();
  if (CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr) manager->CloseOthers();
}

int CZMDIMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // Returning -1 from WM_CREATE makes Windows abandon the window, so a base class failure is
  // passed on unchanged.
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  // Has to come before the loop below, which looks up the dock bars that this call creates.
  EnableMDIDocking(CBRS_ALIGN_ANY);
  if (m_hWndMDIClient) {
    const LONG_PTR exStyle = ::GetWindowLongPtrW(m_hWndMDIClient, GWL_EXSTYLE);
    ::SetWindowLongPtrW(m_hWndMDIClient, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
  }
  for (UINT id : {kDockBarTop, kDockBarLeft, kDockBarRight, kDockBarBottom}) {
    // Clears the border bits and keeps the others, so a style of 0x2F00 becomes 0x2000 and the bar
    // stays aligned to the top.
    if (CControlBar* bar = GetControlBar(id)) bar->SetBarStyle(bar->GetBarStyle() & ~kBarBorderStyles);
  }
  // The main window holds the main-window toolbars only while the documents
  // open inside it; they dock in its own dock bars.
  const CorvelApp* app = GetCorvelApp();
  if (app && app->singleWindowMode) CreateToolbars(true);
  return 0;
}
