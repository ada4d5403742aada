/*
 * Presents one monitor built from the system metrics: a window is reduced to its rectangle, the
 * rectangle to a fixed handle, and the handle to the screen's bounds.
 */
#include "platform/win/system/monitors.h"

#include "platform/win/input/window_input.h"
#include "platform/win/paint/non_client.h"

namespace {

RECT ScreenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// A made-up non-null value that is compared but not dereferenced.
HMONITOR PrimaryMonitor() { return reinterpret_cast<HMONITOR>(static_cast<LONG_PTR>(1)); }

// Right and bottom are exclusive: on a screen 1920 wide, a rectangle starting at x = 1920 does not
// meet it.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
  if (lprc == nullptr) return nullptr;
  if (dwFlags == MONITOR_DEFAULTTONULL && !Meets(*lprc, ScreenRect())) return nullptr;
  return PrimaryMonitor();
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  RECT rect{};
  // A window whose rectangle cannot be read is treated like one off the screen.
  if (!GetWindowRect(hwnd, &rect)) return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : PrimaryMonitor();
  return MonitorFromRect(&rect, dwFlags);
}

BOOL GetMonitorInfoW(HMONITOR hMonitor, MONITORINFO* lpmi) {
  if (hMonitor != PrimaryMonitor() || lpmi == nullptr || lpmi->cbSize != sizeof(MONITORINFO)) return FALSE;
  lpmi->rcMonitor = ScreenRect();
  lpmi->rcWork = WorkAreaRect();
  lpmi->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

RECT WorkAreaRect() { return ScreenRect(); }
