// The object registered for a window's frame window.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/system/windef.h"

// The window, or the foreground window when none is given; when it is not a
// frame window, the frame window that contains it (when there is one); then
// the object the map holds for that window, or null.
void* LookupWindowObject(const CMapPtrToPtr& windowMap, HWND window);
