// Whether what a window draws reaches the screen yet.
#pragma once

#include "platform/base/system/windef.h"

namespace pl {

// The window is visible and the display has put its top-level window on
// screen. A window shown before the message loop first runs (while the
// program starts) is visible but not on screen until the loop has run.
bool IsWindowOnScreen(HWND hwnd);

}  // namespace pl
