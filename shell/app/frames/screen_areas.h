// The rectangles of the screen, the work area and the monitors, and keeping
// a window's rectangle inside one of them.
#pragma once

#include "platform/base/system/windef.h"

void GetWorkArea(RECT& out);
// All monitors together; the work area when the system reports none.
void GetVirtualScreenRect(RECT& out);
// The monitor nearest the rectangle, else the work area.
void GetMonitorRect(RECT& out, const RECT& rect);
// The work area of the monitor nearest the rectangle, else the work area.
void GetMonitorWorkArea(RECT& out, const RECT& rect);

// Moves the rectangle (keeping its size) into the area shrunk by the
// margins: right edge first, then left, bottom, top, so a rectangle larger
// than the area ends at its left and top. True when it moved.
bool ClampRectToArea(RECT& rect, const RECT& area, int marginX, int marginY);
bool ClampRectToWorkArea(RECT& rect, int marginX, int marginY);
bool ClampRectToMonitor(RECT& rect, int marginX, int marginY);
