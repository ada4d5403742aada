/*
 * Answers and changes where windows are, whether they show and which one has the focus. A child's
 * rectangle is relative to its parent's client area, so screen positions come from ClientOrigin,
 * which walks up the parents; GetWindowRect and the point conversions build on it. The window
 * table is read and changed under its lock, which is released before messages are sent or widgets
 * are synchronised, because a procedure may call back into these functions. The focus is kept
 * separately for each thread.
 */
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_table.h"

namespace {

thread_local HWND focus = nullptr;

// The screen position of a window's client origin, under the lock.
bool ClientOrigin(HWND hwnd, POINT& origin) {
  origin = POINT{0, 0};
  const pl::WindowObject* window = pl::LookupWindow(hwnd);
  if (!window) return false;
  while (window) {
    // Each level adds its offset: a child at left 10 with inset 2, in a top-level window at left
    // 100 with inset 5, has its client origin at 10 + 2 + 100 + 5 = 117.
    origin.x += window->rect.left + window->inset.left;
    origin.y += window->rect.top + window->inset.top;
    // The rectangle of a window without WS_CHILD is already in screen coordinates, and its parent
    // is only an owner, so the walk must not add the owner's position.
    if (!(window->style & WS_CHILD) || window->parent == nullptr || window->parent == HWND_MESSAGE) break;
    window = pl::LookupWindow(window->parent);
  }
  return true;
}

}  // namespace

namespace pl {

void ForgetFocus(HWND hwnd) {
  if (focus == hwnd) focus = nullptr;
}

}  // namespace pl

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  bool wasVisible;
  bool iconChanged = false;
  const bool show = nCmdShow != SW_HIDE;
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hWnd);
    if (!window) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasVisible = window->visible;
    const bool minimize = nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE;
    // Hiding leaves the minimized state as it was; any other command sets or clears it.
    if (show && window->minimized != minimize) {
      window->minimized = minimize;
      iconChanged = true;
    }
    if (wasVisible == show) {
      lock.unlock();
      if (iconChanged) pl::SyncWidgetMinimized(hWnd);
      return wasVisible;
    }
    // The flag and the WS_VISIBLE bit change together and before the message, so the procedure
    // already sees the new state.
    window->visible = show;
    window->style = show ? (window->style | WS_VISIBLE) : (window->style & ~WS_VISIBLE);
  }
  SendMessageW(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  pl::SyncWidgetVisibility(hWnd);
  if (iconChanged) pl::SyncWidgetMinimized(hWnd);
  // Neither a hidden window nor a descendant of one may keep the focus.
  if (!show && focus != nullptr && (focus == hWnd || IsChild(hWnd, focus))) SetFocus(nullptr);
  return wasVisible;
}

BOOL IsIconic(HWND hWnd) {
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hWnd);
  return window && window->minimized;
}

BOOL IsWindowVisible(HWND hWnd) {
  auto lock = pl::LockWindows();
  // A child shows only if its ancestors up to the top-level window are visible too; the owner of a
  // top-level window does not count.
  for (const pl::WindowObject* window = pl::LookupWindow(hWnd); window;) {
    if (!window->visible) return FALSE;
    if (!(window->style & WS_CHILD) || !window->parent || window->parent == HWND_MESSAGE) return TRUE;
    window = pl::LookupWindow(window->parent);
  }
  return FALSE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window || !lpRect) {
    SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const SIZE size = pl::ClientSizeOf(*window);
  *lpRect = RECT{0, 0, size.cx, size.cy};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hWnd);
  POINT origin;
  if (!window || !lpRect || !ClientOrigin(hWnd, origin)) {
    SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // ClientOrigin includes this window's own inset, which has to come off again to reach the outer
  // corner.
  origin.x -= window->inset.left;
  origin.y -= window->inset.top;
  *lpRect = RECT{origin.x, origin.y, origin.x + window->rect.right - window->rect.left,
                 origin.y + window->rect.bottom - window->rect.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  auto lock = pl::LockWindows();
  POINT origin;
  if (!lpPoint || !ClientOrigin(hWnd, origin)) return FALSE;
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  auto lock = pl::LockWindows();
  POINT origin;
  if (!lpPoint || !ClientOrigin(hWnd, origin)) return FALSE;
  lpPoint->x -= origin.x;
  lpPoint->y -= origin.y;
  return TRUE;
}

HWND SetFocus(HWND hWnd) {
  if (hWnd != nullptr) {
    const DWORD thread = pl::WindowThread(hWnd);
    if (thread != GetCurrentThreadId()) {
      SetLastError(thread == 0 ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  const HWND previous = focus;
  if (previous == hWnd) return previous;
  // Stored before the messages go out, so GetFocus inside a WM_KILLFOCUS handler already gives the
  // new window, and a SetFocus made by that handler is noticed by the check below.
  focus = hWnd;
  if (previous && IsWindow(previous)) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  // The losing window may have moved the focus on already.
  if (focus != hWnd) return previous;
  if (hWnd) {
    pl::FocusWidget(hWnd);
    SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

HWND GetFocus() { return focus; }
