// The monitors and the work area. The system this layer presents has one
// monitor, the screen of the system metrics, with nothing reserved on it:
// the work area is the whole screen.
#pragma once

#include "platform/base/system/windef.h"

struct HMONITOR__ {
  int unused;
};
using HMONITOR = HMONITOR__*;

constexpr UINT SPI_GETWORKAREA = 0x0030;

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};

// Null with MONITOR_DEFAULTTONULL when the rectangle meets no monitor.
HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
// FALSE unless cbSize is that of MONITORINFO.
BOOL GetMonitorInfoW(HMONITOR hMonitor, MONITORINFO* lpmi);
inline BOOL GetMonitorInfo(HMONITOR m, MONITORINFO* i) { return GetMonitorInfoW(m, i); }

// The work area (what SystemParametersInfo(SPI_GETWORKAREA) answers).
RECT WorkAreaRect();
