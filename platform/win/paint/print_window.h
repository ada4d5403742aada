// A window's picture, children and frame included, drawn into a device
// context: what drag images and previews of other windows show.
#pragma once

#include "platform/gdi/wingdi.h"

// Only the client area.
constexpr UINT PW_CLIENTONLY = 0x00000001;

// Draws at the DC's origin; FALSE for a window without a picture.
BOOL PrintWindow(HWND hwnd, HDC hdcBlt, UINT nFlags);
