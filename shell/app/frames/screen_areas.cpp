/*
 * Reads the screen's rectangles from the system and shifts a window's rectangle into one of them.
 * The monitor queries and the virtual screen fall back to GetWorkArea when the system gives no
 * answer. Both convenience clamps pick an area and leave the moving to ClampRectToArea.
 */
#include "shell/app/frames/screen_areas.h"

#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/monitors.h"
#include "platform/win/system/system_info.h"

void GetWorkArea(RECT& out) {
  // Cleared first, so a failed call leaves an empty rectangle and not stray values.
  out = RECT{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &out, 0);
}

void GetVirtualScreenRect(RECT& out) {
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  if (width <= 0) {
    GetWorkArea(out);
    return;
  }
  // The origin can be negative, when a monitor stands left of or above the primary one, so right
  // and bottom are counted from it.
  out.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  out.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  out.right = out.left + width;
  out.bottom = out.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

void GetMonitorRect(RECT& out, const RECT& rect) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  const HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
  if (monitor && GetMonitorInfo(monitor, &info)) {
    out = info.rcMonitor;
    return;
  }
  GetWorkArea(out);
}

void GetMonitorWorkArea(RECT& out, const RECT& rect) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  const HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
  if (monitor && GetMonitorInfo(monitor, &info)) {
    out = info.rcWork;
    return;
  }
  GetWorkArea(out);
}

bool ClampRectToArea(RECT& rect, const RECT& area, int marginX, int marginY) {
  RECT inner = area;
  // With an area 0 to 1000 wide and a margin of 10, inner runs from 10 to 990. A rectangle from
  // 950 to 1150 is shifted by -160 and ends at 790 to 990.
  InflateRect(&inner, -marginX, -marginY);
  bool moved = false;
  auto shift = [&](int dx, int dy) {
    OffsetRect(&rect, dx, dy);
    moved = true;
  };
  if (rect.right > inner.right) shift(inner.right - rect.right, 0);
  if (rect.left < inner.left) shift(inner.left - rect.left, 0);
  if (rect.bottom > inner.bottom) shift(0, inner.bottom - rect.bottom);
  if (rect.top < inner.top) shift(0, inner.top - rect.top);
  return moved;
}

bool ClampRectToWorkArea(RECT& rect, int marginX, int marginY) {
  RECT area;
  GetWorkArea(area);
  return ClampRectToArea(rect, area, marginX, marginY);
}

bool ClampRectToMonitor(RECT& rect, int marginX, int marginY) {
  RECT area;
  // This is the whole monitor, including any part a taskbar covers, chosen by where the rectangle
  // lies before it moves.
  GetMonitorRect(area, rect);
  return ClampRectToArea(rect, area, marginX, marginY);
}
