// The application natives over the windows around the documents: the
// active document frame, the arrangement of the main window's document
// area, the focus area, messages to the program's own windows, the input
// of a script's form dialog and help.
#pragma once

#include <span>

#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationWindowFunctions();

bool IsWindowMinimized(HWND window);
