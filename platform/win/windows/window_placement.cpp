/*
 * Translates between a placement record and the window's rectangle and visibility, using the
 * ordinary geometry calls. Both directions first insist on the record's length; the minimized and
 * maximized positions are written as -1 and ignored when a placement is set.
 */
#include "platform/win/windows/window_placement.h"

#include "platform/base/system/last_error.h"
#include "platform/base/system/show_window.h"
#include "platform/base/system/winerror.h"
#include "platform/win/windows/window_pos.h"

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  RECT rect{};
  if (lpwndpl == nullptr || lpwndpl->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!GetWindowRect(hWnd, &rect)) return FALSE;
  lpwndpl->flags = 0;
  lpwndpl->showCmd = IsWindowVisible(hWnd) ? SW_SHOWNORMAL : SW_HIDE;
  lpwndpl->ptMinPosition = POINT{-1, -1};
  lpwndpl->ptMaxPosition = POINT{-1, -1};
  lpwndpl->rcNormalPosition = rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl) {
  if (lpwndpl == nullptr || lpwndpl->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT& rect = lpwndpl->rcNormalPosition;
  // The move comes first, so a window about to be shown appears in its new place; if it fails, the
  // show state is left untouched.
  if (!SetWindowPos(hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    SWP_NOZORDER | SWP_NOACTIVATE)) {
    return FALSE;
  }
  ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
  return TRUE;
}
