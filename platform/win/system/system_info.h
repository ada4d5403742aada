// What the program asks of the system: its version, a few user settings and
// the system's scaled arithmetic.
#pragma once

#include "platform/base/system/windef.h"

// Major version in the low byte, minor in the next, build in the high word:
// the program sees the system version it was written for (5.1).
DWORD GetVersion();

// Show a window's contents while it is dragged (BOOL*); set with uiParam.
constexpr UINT SPI_SETDRAGFULLWINDOWS = 0x0025;
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_SETWHEELSCROLLLINES = 0x0069;
constexpr UINT WHEEL_PAGESCROLL = 0xFFFFFFFF;
// Sent to windows after a system setting changed (wParam the SPI_ action).
constexpr UINT WM_SETTINGCHANGE = 0x001A;
// Sent to windows after the system colours changed (SetSysColors).
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
// The wheel's lines per notch (3 unless set; WHEEL_PAGESCROLL for a page),
// kept for the process, the work area (SPI_GETWORKAREA, see monitors.h)
// and the high-contrast setting (SPI_GETHIGHCONTRAST, see
// high_contrast.h). FALSE (ERROR_INVALID_PARAMETER) for other actions.
BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
inline BOOL SystemParametersInfo(UINT a, UINT p, PVOID v, UINT w) { return SystemParametersInfoW(a, p, v, w); }

// a × b / c to the nearest integer (halves away from zero) in 64 bits; -1
// when c is 0 or the result does not fit.
int MulDiv(int nNumber, int nNumerator, int nDenominator);
