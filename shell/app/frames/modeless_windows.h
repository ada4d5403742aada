// The program's modeless windows: the floating panel frames, the find
// dialog, the site window and the FTP log. While a modal step runs they take
// no input, so that no second command starts meanwhile.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

// Disables those that are enabled; answers them.
std::vector<HWND> DisableModelessWindows();
// Enables again those of the list that still exist.
void EnableModelessWindows(const std::vector<HWND>& windows);
