/*
 * Keeps a frame snapping while it is dragged or resized. The move command stores the cursor and
 * window position, moving messages rebuild the proposed rectangle from that pair before snapping
 * it, and the end of the drag clears the pair.
 */
#include "siteviews/window/snap_frame_wnd.h"

#include "platform/win/input/cursor.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/rect.h"
#include "shell/app/frames/window_snapping.h"

namespace {

constexpr WPARAM kSnapFrameMoveCommand = 0xF010;  // SC_MOVE

}  // namespace

IMPLEMENT_DYNCREATE(SnapFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(SnapFrameWnd, CFrameWnd)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
ON_MESSAGE(WM_MOVING, OnMoving)
ON_MESSAGE(WM_SIZING, OnSizing)
ON_MESSAGE(WM_EXITSIZEMOVE, OnExitSizeMove)
END_MESSAGE_MAP()

LRESULT SnapFrameWnd::OnSysCommand(WPARAM command, LPARAM point) {
  // The system uses the low four bits of the command, so a caption drag arrives as 0xF012 and
  // matches only once they are masked off.
  if ((command & 0xFFF0) == kSnapFrameMoveCommand) {
    dragStartX = GET_X_LPARAM(point);
    dragStartY = GET_Y_LPARAM(point);
    GetWindowRect(&dragStartRect);
  }
  return Default();
}

// The window layer starts a caption drag without the move command that
// marks where it began; the frame sends it first.
LRESULT SnapFrameWnd::OnNcLButtonDown(WPARAM hit, LPARAM point) {
  if (hit == HTCAPTION) SendMessage(WM_SYSCOMMAND, kSnapFrameMoveCommand | HTCAPTION, point);
  return Default();
}

LRESULT SnapFrameWnd::OnMoving(WPARAM edge, LPARAM param) {
  auto* rect = reinterpret_cast<RECT*>(param);
  if (!rect) return Default();
  // With a start at x 100 and a left edge of 40, a cursor at 130 gives a left edge of 70, whatever
  // the previous message snapped to.
  if (dragStartX != INT_MAX) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    *rect = dragStartRect;
    ::OffsetRect(rect, cursor.x - dragStartX, cursor.y - dragStartY);
  }
  SnapWindowRect(*rect, static_cast<int>(edge), this, false);
  return Default();
}

LRESULT SnapFrameWnd::OnSizing(WPARAM edge, LPARAM param) {
  if (auto* rect = reinterpret_cast<RECT*>(param)) SnapWindowRect(*rect, static_cast<int>(edge), this, true);
  return Default();
}

LRESULT SnapFrameWnd::OnExitSizeMove(WPARAM, LPARAM) {
  dragStartX = INT_MAX;
  dragStartY = INT_MAX;
  dragStartRect = RECT{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
  return 0;
}
