// High-contrast display: whether it is on, whether the system colours are
// one of the high-contrast schemes, and the window colours to use.
#pragma once

#include "platform/base/system/windef.h"

// The system's setting when it can be asked: on gives true, off gives the
// application's own flag; false when the system cannot be asked.
bool IsHighContrastActive();
// The inactive caption, active caption, highlight, window and window-text
// colours equal one of the four high-contrast schemes.
bool IsHighContrastColorScheme();
// The system's window (window-text) colour while high contrast is active,
// else the default.
COLORREF HighContrastWindowColor(COLORREF defaultColor);
COLORREF HighContrastWindowTextColor(COLORREF defaultColor);
