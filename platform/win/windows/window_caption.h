// The caption the window manager shows for a top-level window. Setting a
// window's text shows that text; a window may show another (an MDI frame
// names its active child there too).
#pragma once

#include <string>

#include "platform/base/system/windef.h"

namespace pl {

void ShowCaption(HWND hwnd, const std::u16string& caption);

}  // namespace pl
