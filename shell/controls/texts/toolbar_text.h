// One line of text in the toolbar label style (the toolbar's user-interface
// font, the system window-text colour), measured and drawn alike by every
// control that stands on a toolbar.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/gdi/afxgdi.h"

// Measures on dc, or on a memory DC when dc is null; an empty or missing
// text is 0 wide and as high as a sample text.
SIZE* MeasureToolbarText(SIZE* out, CDC* dc, const CString* text);
// Single line, vertically centred, transparent background; the DC's font,
// colour and background mode are left as they were. An empty text draws
// nothing.
void DrawToolbarText(CDC* dc, const CString& text, RECT* rect);
