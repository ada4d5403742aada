/*
 * Turns the window messages of a floating popup frame into work for the dock inside it. Size
 * requests, from a sizing drag or from SetWindowPos, go through ClampSize, which steps the client
 * area to the panel and adds the borders back. A move is recorded in BeginDrag, computed in
 * OnMovingFrame and forgotten in OnExitSizeMoveFrame, in that order. The orientation settled at
 * construction decides both the window style and where KeepOnMonitor looks for the caption.
 */
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/panel_sites.h"

#include <algorithm>

#include "platform/afx/win_app.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/messages/commands.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/monitors.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_class_name.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/panel_services.h"

namespace {

constexpr UINT kDisplayChange = 0x007E;
constexpr WPARAM kSysCommandMove = 0xF010;
constexpr WPARAM kSysCommandKeyMenu = 0xF100;
// Shared by the frames of the whole program; while it is null, rectangles pass through Snap
// unchanged.
PanelWindowSnapper g_snapper = nullptr;

// Gives null for a null dock and for a dock without a single container, so callers need only one
// test.
CFloaterFrame* ShownPanel(CFloaterDock* dock) {
  CFloaterContainer* single = dock ? dock->GetSingleContainer() : nullptr;
  return single ? single->GetActivePanel() : nullptr;
}

void Snap(HWND window, RECT* rect, int side, bool sizing) {
  if (g_snapper) g_snapper(window, rect, side, sizing);
}

constexpr char16_t kFrameClassName[] = u"_orvn_tessaline_floater_window_";

// Registered on first use: double clicks, the arrow cursor, no background.
LPCTSTR FrameClassName() {
  // The static runs the registration once and keeps its result. A class that is already registered
  // counts as success; after a real failure each later call throws again without another attempt.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kFrameClassName;
    return RegisterClassW(&wc) != 0 || pl::FindWindowClass(kFrameClassName) != nullptr;
  }();
  if (!registered) AfxThrowResourceException();
  return kFrameClassName;
}

// Keeps the size and moves only the place. With an area of 0 to 1024, a 240 wide window at 2000
// gets left 784 and right 1024. The max is applied last, so a window larger than the area lines up
// with its left or top edge.
RECT ClampedInto(RECT rect, const RECT& area) {
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  rect.left = std::max(area.left, std::min(rect.left, static_cast<LONG>(area.right - width)));
  rect.top = std::max(area.top, std::min(rect.top, static_cast<LONG>(area.bottom - height)));
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return rect;
}

}  // namespace

void SetPanelWindowSnapper(PanelWindowSnapper snapper) { g_snapper = snapper; }

IMPLEMENT_DYNAMIC(CFloaterMiniFrame, CMiniFrameWnd)
IMPLEMENT_DYNAMIC(CFloaterMiniFrameWin, CFloaterMiniFrame)

BEGIN_MESSAGE_MAP(CFloaterMiniFrame, CMiniFrameWnd)
ON_WM_CLOSE()
ON_WM_SIZE()
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandFrame)
ON_MESSAGE(WM_SIZING, OnSizingFrame)
ON_MESSAGE(WM_MOVING, OnMovingFrame)
ON_MESSAGE(WM_EXITSIZEMOVE, OnExitSizeMoveFrame)
ON_MESSAGE(WM_MOVE, OnMoveFrame)
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfoFrame)
ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChangingFrame)
ON_MESSAGE(kDisplayChange, OnDisplayChangeFrame)
ON_MESSAGE(WM_ACTIVATE, OnActivateFrame)
END_MESSAGE_MAP()

CFloaterMiniFrame::CFloaterMiniFrame(CFloaterDock* dock, CFloaterFrame* panel)
    : dock_(dock), panel_(panel ? panel : ShownPanel(dock)) {
  // With no panel given and nothing shown in the dock yet, this stays false and the frame gets a
  // normal caption.
  horizontal_ = panel_ && panel_->IsHorizontal();
}

// Its owner window may take it along (the main window closing at exit).
CFloaterMiniFrame::~CFloaterMiniFrame() {
  if (PanelManagerSite* site = GetPanelManagerSite()) site->ForgetMiniFrame(this);
}

BOOL CFloaterMiniFrame::CreateFrame(CWnd* owner, const RECT& rect) {
  DWORD style = WS_POPUP | WS_SYSMENU | MFS_THICKFRAME;
  if (!horizontal_) style |= WS_CAPTION;
  DWORD exStyle = WS_EX_TOOLWINDOW;
  CFloaterContainer* single = dock_ ? dock_->GetSingleContainer() : nullptr;
  // The panel may change the styles only while it has the frame to itself; with several tabs the
  // window serves other panels too. This must come before CreateEx, which uses both values.
  if (panel_ && (!single || single->GetTabCount() <= 1)) panel_->AdjustFrameStyles(&style, &exStyle);
  if (!CreateEx(exStyle, FrameClassName(), u"", style, rect, owner)) return FALSE;
  // Stops the frame from greying out menu items that have no command handler of their own.
  m_bAutoMenuEnable = FALSE;
  const PanelServices& services = GetPanelServices();
  if (services.setCurrentFrame) services.setCurrentFrame(this);
  return TRUE;
}

BOOL CFloaterMiniFrame::PreTranslateMessage(MSG* msg) {
  // Once the dock has a window its answer is final, and the base class is not asked.
  if (dock_ && dock_->m_hWnd) return dock_->PreTranslateMessage(msg);
  return CMiniFrameWnd::PreTranslateMessage(msg);
}

// The base handler would destroy the window; hiding keeps the frame and its dock ready to be shown
// again.
void CFloaterMiniFrame::OnClose() { ShowWindow(SW_HIDE); }

void CFloaterMiniFrame::OnSize(UINT type, int cx, int cy) {
  CMiniFrameWnd::OnSize(type, cx, cy);
  // The frame can be sized before its dock has a window, so the handle is tested as well as the
  // pointer.
  if (dock_ && dock_->m_hWnd) {
    dock_->MoveWindow(0, 0, cx, cy);
    dock_->Invalidate();
  }
}

// Takes and returns a whole window size, while the container steps client sizes. With borders of
// 10 in all, a width of 263 is passed on as 253; if that steps to 250, the result is 260. Without
// a single container or a window the size is left alone.
void CFloaterMiniFrame::ClampSize(SIZE& size) {
  CFloaterContainer* single = dock_ ? dock_->GetSingleContainer() : nullptr;
  if (!single || !m_hWnd) return;
  RECT window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const LONG extraX = (window.right - window.left) - client.right;
  const LONG extraY = (window.bottom - window.top) - client.bottom;
  SIZE inner{size.cx - extraX, size.cy - extraY};
  if (single->m_hWnd) single->SnapToPanelSize(inner);
  size = SIZE{inner.cx + extraX, inner.cy + extraY};
}

LRESULT CFloaterMiniFrame::OnSizingFrame(WPARAM side, LPARAM param) {
  RECT* rect = reinterpret_cast<RECT*>(param);
  RECT snapped = *rect;
  Snap(m_hWnd, &snapped, static_cast<int>(side), true);
  SIZE snappedSize{snapped.right - snapped.left, snapped.bottom - snapped.top};
  SIZE clamped = snappedSize;
  ClampSize(clamped);
  // Snapping is accepted only if the snapped size is already on the panel's steps; otherwise it is
  // dropped and the rectangle as dragged is stepped instead.
  if (clamped.cx == snappedSize.cx && clamped.cy == snappedSize.cy) {
    *rect = snapped;
    return TRUE;
  }
  const SIZE proposed{rect->right - rect->left, rect->bottom - rect->top};
  SIZE size = proposed;
  ClampSize(size);
  if (size.cx == proposed.cx && size.cy == proposed.cy) return TRUE;
  // Only the dragged edges move, so the opposite ones stay put. Dragging the left edge with right
  // at 340, a width of 257 stepped to 250 puts left at 90.
  if (side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT) rect->left = rect->right - size.cx;
  if (side == WMSZ_RIGHT || side == WMSZ_TOPRIGHT || side == WMSZ_BOTTOMRIGHT) rect->right = rect->left + size.cx;
  if (side == WMSZ_TOP || side == WMSZ_TOPLEFT || side == WMSZ_TOPRIGHT) rect->top = rect->bottom - size.cy;
  if (side == WMSZ_BOTTOM || side == WMSZ_BOTTOMLEFT || side == WMSZ_BOTTOMRIGHT) rect->bottom = rect->top + size.cy;
  return TRUE;
}

// Both values are in screen coordinates and belong together: OnMovingFrame adds the cursor's
// travel since this point to the stored rectangle.
void CFloaterMiniFrame::BeginDrag(POINT cursor) {
  dragOrigin_ = cursor;
  GetWindowRect(&dragStart_);
}

LRESULT CFloaterMiniFrame::OnSysCommandFrame(WPARAM command, LPARAM point) {
  // Alt and a letter open the menus of the document frame, not the frame's
  // own system menu.
  if ((command & 0xFFF0) == kSysCommandKeyMenu) {
    const PanelServices& services = GetPanelServices();
    CWnd* frame = services.lastActiveFrame ? services.lastActiveFrame() : nullptr;
    // When the active frame is this one, the command falls through to Default; sending it to
    // itself would recurse without end.
    if (frame && frame->m_hWnd && ::IsWindow(frame->m_hWnd) && frame != this)
      return frame->SendMessage(WM_SYSCOMMAND, command, point);
  }
  // The system uses the low four bits itself, so a caption drag arriving as 0xF012 also matches
  // 0xF010. The start must be stored before Default, which runs the move loop that sends
  // WM_MOVING.
  if ((command & 0xFFF0) == kSysCommandMove) BeginDrag(POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)});
  return Default();
}

// The frame follows the cursor from where the drag began, so that snapping
// on the way never shifts the cursor's place on the caption.
LRESULT CFloaterMiniFrame::OnMovingFrame(WPARAM, LPARAM param) {
  RECT* rect = reinterpret_cast<RECT*>(param);
  // INT_MAX marks that no drag was recorded, and then the proposed rectangle is only snapped.
  // Otherwise it is replaced: a frame at left 100 gripped at x 150 goes to 130 when the cursor
  // reaches 180, wherever it was snapped before.
  if (dragOrigin_.x != INT_MAX) {
    POINT cursor;
    ::GetCursorPos(&cursor);
    *rect = dragStart_;
    ::OffsetRect(rect, cursor.x - dragOrigin_.x, cursor.y - dragOrigin_.y);
  }
  Snap(m_hWnd, rect, 0, false);
  return TRUE;
}

void CFloaterMiniFrame::ResetDrag() {
  dragOrigin_ = POINT{INT_MAX, INT_MAX};
  dragStart_ = RECT{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
}

LRESULT CFloaterMiniFrame::OnExitSizeMoveFrame(WPARAM, LPARAM) {
  // Without this, a later move that did not pass through BeginDrag would be measured from the old
  // start.
  ResetDrag();
  return Default();
}

LRESULT CFloaterMiniFrame::OnMoveFrame(WPARAM, LPARAM point) {
  const LRESULT result = Default();
  // WM_MOVE carries the client area's top-left corner, not the window's. The macros keep the sign,
  // which matters on monitors left of or above the primary one.
  if (CFloaterFrame* panel = ShownPanel(dock_)) panel->OnFrameMoved(GET_X_LPARAM(point), GET_Y_LPARAM(point));
  return result;
}

LRESULT CFloaterMiniFrame::OnGetMinMaxInfoFrame(WPARAM, LPARAM param) {
  if (!dock_ || !dock_->m_hWnd) return Default();
  auto* info = reinterpret_cast<MINMAXINFO*>(param);
  MINMAXINFO dockInfo = *info;
  dock_->GetMinMaxTracking(&dockInfo);
  RECT window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const LONG extraX = (window.right - window.left) - client.right;
  const LONG extraY = (window.bottom - window.top) - client.bottom;
  // Equal limits mean the dock's height is fixed. The limits are in client units, so a dock height
  // of 40 with borders of 8 makes both window limits 48. Otherwise the maximum stays as the system
  // filled it in.
  const bool fixedHeight = dockInfo.ptMaxTrackSize.y == dockInfo.ptMinTrackSize.y;
  info->ptMinTrackSize = POINT{dockInfo.ptMinTrackSize.x + extraX, dockInfo.ptMinTrackSize.y + extraY};
  if (fixedHeight) info->ptMaxTrackSize.y = info->ptMinTrackSize.y;
  return 0;
}

// Every size the frame takes, however it is asked for, is on the panel's
// size steps.
LRESULT CFloaterMiniFrame::OnWindowPosChangingFrame(WPARAM, LPARAM param) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(param);
  // With SWP_NOSIZE the cx and cy fields carry no meaning and must not be stepped.
  if (!(pos->flags & SWP_NOSIZE)) {
    SIZE size{pos->cx, pos->cy};
    ClampSize(size);
    pos->cx = size.cx;
    pos->cy = size.cy;
  }
  return Default();
}

void CFloaterMiniFrame::KeepOnMonitor() {
  RECT window;
  GetWindowRect(&window);
  const int caption = GetSystemMetrics(SM_CYSMCAPTION);
  // The part that can be grabbed is a column at the left for a row panel and a band at the top
  // otherwise.
  RECT captionRect = window;
  if (horizontal_) {
    captionRect.right = captionRect.left + caption;
  } else {
    captionRect.bottom = captionRect.top + caption;
  }
  const RECT work = PanelMonitorWorkArea(m_hWnd);
  RECT meet;
  // Any overlap, however small, leaves the frame where it is; only a caption wholly outside brings
  // the entire window into the work area.
  if (::IntersectRect(&meet, &captionRect, &work)) return;
  const RECT moved = ClampedInto(window, work);
  SetWindowPos(nullptr, moved.left, moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CFloaterMiniFrame::OnDisplayChangeFrame(WPARAM, LPARAM) {
  KeepOnMonitor();
  return Default();
}

LRESULT CFloaterMiniFrame::OnActivateFrame(WPARAM state, LPARAM other) {
  const LRESULT result = Default();
  if (dock_ && dock_->m_hWnd) {
    // The low word is the activation state, where activation by click counts as active too; the
    // high word is non-zero for a minimized window.
    dock_->NotifyFrameActive(LOWORD(state) != WA_INACTIVE, static_cast<UINT>(other), HIWORD(state));
  }
  return result;
}

// Putting corner 1 of a 240 wide frame on corner 2 of a reference ending at 500, 60, with no
// offset, gives x 260 and y 60. The clamp comes last, so near a screen edge the corners may no
// longer meet.
void CFloaterMiniFrame::PlaceCorner(int corner, const RECT& reference, int referenceCorner, POINT offset) {
  RECT window;
  GetWindowRect(&window);
  const LONG width = window.right - window.left;
  const LONG height = window.bottom - window.top;
  auto cornerOf = [](const RECT& r, int c) {
    return POINT{(c == 1 || c == 2) ? r.right : r.left, (c == 2 || c == 3) ? r.bottom : r.top};
  };
  const POINT target = cornerOf(reference, referenceCorner);
  const LONG x = target.x + offset.x - ((corner == 1 || corner == 2) ? width : 0);
  const LONG y = target.y + offset.y - ((corner == 2 || corner == 3) ? height : 0);
  const RECT placed = ClampedInto(RECT{x, y, x + width, y + height}, PanelMonitorWorkArea(nullptr));
  SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
