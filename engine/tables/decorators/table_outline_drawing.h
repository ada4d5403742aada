// How a borderless table shows where it is: a dotted 1-pixel outline whose
// raster operation keeps it visible on light and dark pages, and in layout
// mode a green tab above the table's top-left corner.
#pragma once

#include "platform/base/system/windef.h"

class CBitmap;
class CBrush;
class CDC32;

// The lightness (0..240) of a colour: ((max + min) * 240 + 255) / 510.
int ColourLightness(COLORREF colour);
// Destination OR NOT pattern on dark backgrounds (lightness below 120),
// destination AND pattern otherwise.
DWORD OutlineRasterOp(COLORREF background);

inline constexpr COLORREF kLayoutTableTabColour = 0x009900;
inline constexpr int kLayoutTableTabWidth = 40;
inline constexpr int kLayoutTableTabHeight = 16;

// With erase a solid frame in the background colour along r (left, top to
// right - 1, bottom - 1); otherwise four dotted bars painted with the
// pattern brush.
void DrawTableOutline(CDC32* dc, CBrush* dottedBrush, COLORREF background, const RECT& r, bool erase);
// The tab above a layout table whose top-left corner is at o: filled from
// (o.x, o.y - 15) to (o.x + 40, o.y + 1), its two top corner pixels white.
void DrawLayoutTableTab(CDC32* dc, POINT o);

// A borderless table's outline around its grid of the size at the origin o
// (the top-left of its border box): drawn when the view shows table
// outlines, or erased; green with the tab in layout mode, black otherwise,
// the DC's colours restored after. False when there was nothing to do.
bool DrawBorderlessTableOutline(CDC32* dc, CBrush* dottedBrush, COLORREF background, POINT o, SIZE grid,
                                bool layoutMode, bool showsOutlines, bool erase);

// A dotted brush a view draws table outlines with (the view keeps one per
// mode): a finer dot for normal mode, a coarser one for layout mode. False
// when the bitmap or the brush cannot be made.
bool MakeTableOutlineBrush(bool layoutMode, CBitmap* bitmap, CBrush* brush);
