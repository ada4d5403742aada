// Moving a window under another parent, as floating and docking control bars
// do. The window keeps its place in its new parent's client coordinates and
// its widget follows.
#pragma once

#include "platform/win/windows/window.h"

// Null makes the window top-level. Answers the old parent (null for a
// top-level window); null with the last error set when either window is
// none, the window belongs to another thread, or the new parent is the
// window itself or one of its descendants.
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
