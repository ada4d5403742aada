/*
 * Moves or sizes a window with the mouse. BeginMoveSize records the window, the part pressed, and
 * the starting point and rectangle; TrackMoveSize then works out a new rectangle from that start,
 * offers it to the window and applies what comes back. The state is per thread and idle while its
 * hwnd is null; a release or a destroyed window resets it.
 */
#include "platform/win/paint/move_size.h"

#include <algorithm>

#include "platform/win/windows/window_pos.h"

namespace pl {
namespace {

struct Tracking {
  HWND hwnd = nullptr;
  int hit = HTNOWHERE;
  POINT start = {0, 0};
  RECT rect = {0, 0, 0, 0};  // in the parent's client coordinates at the start
  POINT minimum = {0, 0};
};
thread_local Tracking tracking;

constexpr int kMinimumSize = 10;

// A child is placed in its parent's client area, other windows on the
// screen.
HWND PlacingParent(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  return parent && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? parent : nullptr;
}

// The window's rectangle where its position is given.
RECT PlaceOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  // A RECT is read as two points, so one call converts both corners.
  if (HWND parent = PlacingParent(hwnd)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// WM_MOVING and WM_SIZING speak screen coordinates; the window may change
// the rectangle it is offered.
void OfferStep(HWND hwnd, int hit, RECT& place) {
  HWND parent = PlacingParent(hwnd);
  RECT screen = place;
  if (parent) MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&screen), 2);
  if (hit == HTCAPTION) {
    SendMessageW(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&screen));
  } else {
    // The WMSZ_ codes follow the order of the sizing hit codes: for HTRIGHT, 11 - 10 + 1 = 2,
    // which is WMSZ_RIGHT.
    SendMessageW(hwnd, WM_SIZING, static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), reinterpret_cast<LPARAM>(&screen));
  }
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&screen), 2);
  place = screen;
}

}  // namespace

void BeginMoveSize(HWND hwnd, int hit, POINT screen) {
  const bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
  if (hit != HTCAPTION && !sizing) return;
  if (sizing && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME)) return;
  MINMAXINFO limits{};
  limits.ptMinTrackSize = POINT{kMinimumSize, kMinimumSize};
  if (sizing) SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  // An answer below kMinimumSize is raised to it, so a window cannot ask for a zero or negative
  // minimum.
  const POINT minimum{std::max(kMinimumSize, static_cast<int>(limits.ptMinTrackSize.x)),
                      std::max(kMinimumSize, static_cast<int>(limits.ptMinTrackSize.y))};
  tracking = Tracking{hwnd, hit, screen, PlaceOf(hwnd), minimum};
  SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
}

bool MoveSizeTracking() { return tracking.hwnd != nullptr; }

void TrackMoveSize(POINT screen, bool released) {
  // A copy, since the messages sent below can run code that changes tracking.
  const Tracking t = tracking;
  if (!t.hwnd) return;
  // Cleared before the last step, so handlers called during it already see MoveSizeTracking return
  // false.
  if (released) tracking = Tracking{};
  if (!IsWindow(t.hwnd)) {
    tracking = Tracking{};
    return;
  }
  // Measured from the press, not the previous step, so a limit met on the way leaves no drift.
  const int dx = screen.x - t.start.x;
  const int dy = screen.y - t.start.y;
  RECT r = t.rect;
  if (t.hit == HTCAPTION) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  } else {
    const int w = static_cast<int>(t.minimum.x);
    const int h = static_cast<int>(t.minimum.y);
    // The dragged edge stops short of the opposite one: with left 100, right 300, minimum width 10
    // and dx 250, left becomes min(350, 290) = 290.
    if (t.hit == HTLEFT || t.hit == HTTOPLEFT || t.hit == HTBOTTOMLEFT) r.left = std::min(r.left + dx, r.right - w);
    if (t.hit == HTRIGHT || t.hit == HTTOPRIGHT || t.hit == HTBOTTOMRIGHT) r.right = std::max(r.right + dx, r.left + w);
    if (t.hit == HTTOP || t.hit == HTTOPLEFT || t.hit == HTTOPRIGHT) r.top = std::min(r.top + dy, r.bottom - h);
    if (t.hit == HTBOTTOM || t.hit == HTBOTTOMLEFT || t.hit == HTBOTTOMRIGHT)
      r.bottom = std::max(r.bottom + dy, r.top + h);
  }
  OfferStep(t.hwnd, t.hit, r);
  // The WM_MOVING or WM_SIZING handler may have destroyed the window.
  if (!IsWindow(t.hwnd)) {
    tracking = Tracking{};
    return;
  }
  SetWindowPos(t.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (released) SendMessageW(t.hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace pl
