// Keeping the program's tool windows (the mini frames of a window, the find
// dialog, floating panels) above the main window while it moves in the
// z-order. Message boxes and other modal code switch the restacking off
// meanwhile.
#pragma once

#include "platform/win/windows/window_pos.h"

class CWnd;

void SetToolWindowRestacking(bool on);
bool IsToolWindowRestackingOn();

// Called as the window's position changes: its tool windows are stacked
// right below the default modal owner or a dialog or frame the window owns
// (at the top without one), and the window goes right behind the last of
// them.
void KeepToolWindowsAbove(CWnd* window, WINDOWPOS* position);
