// Bitmap resources as device-dependent bitmaps, as the system's bitmap
// loader gives them: the picture of a module's BITMAP resource in a bitmap
// compatible with the screen.
#pragma once

#include "platform/gdi/wingdi.h"

// Null (ERROR_RESOURCE_NAME_NOT_FOUND) when the module has no readable
// bitmap of that name; delete the answer with DeleteObject.
HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
inline HBITMAP LoadBitmap(HINSTANCE h, LPCWSTR name) { return LoadBitmapW(h, name); }
