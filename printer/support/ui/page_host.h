// What the interface driver's pages ask of the program that shows them.
#pragma once

#include "platform/base/system/windef.h"

// The program showing the pages is the system's file manager, whose sheets
// miss the first change of a page unless told at once.
bool IsHostProcessExplorer();
// Gives the page the desktop theme's dialog background; false when the
// system has no theme library or it refused.
bool EnableDialogThemeTexture(HWND window, DWORD flags);
