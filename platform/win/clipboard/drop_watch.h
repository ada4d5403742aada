// The toolkit side of dropping on windows: a window whose widget is watched
// takes the toolkit's drag events and hands them to its drop target, or, for
// files, posts WM_DROPFILES. Internal to the window layer.
#pragma once

#include "platform/base/system/windef.h"

namespace pl {

// Lets the window's widget take drops (once per window).
void WatchDrops(HWND hwnd);

}  // namespace pl
