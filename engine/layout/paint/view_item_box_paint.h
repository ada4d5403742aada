// Painting a CSS box tree under its items: each box's background, then its
// four borders in their styles.
#pragma once

#include "platform/base/system/windef.h"

class CDC32;
class ViewItemBox;
class ViewStyleResolver;

// Colours for the shaded border styles: each of red, green and blue shifted
// right by 2 (Quarter) or 1 (Half), or both added (ThreeQuarter).
COLORREF QuarterColour(COLORREF c);
COLORREF HalfColour(COLORREF c);
COLORREF ThreeQuarterColour(COLORREF c);

// The box and its child boxes, where their border boxes meet clip (view
// coordinates).
void DrawBoxTree(ViewItemBox* box, CDC32* dc, ViewStyleResolver* resolver, const RECT& clip);
// The borders between the padding box inner and the border box outer (view
// coordinates), sides in the order top, right, bottom, left.
void DrawBoxBorders(CDC32* dc, const RECT& outer, const RECT& inner, const int styles[4], const COLORREF colours[4]);
