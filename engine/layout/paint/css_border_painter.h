// Painting the dotted and dashed sides of CSS borders.
#pragma once

#include "platform/base/system/windef.h"

class CDC32;

// band: the side's strip; horizontal for the top and bottom sides; t its
// thickness. A side one pixel thick is a dotted-pen line.
void DrawDottedSide(CDC32* dc, const RECT& band, bool horizontal, int t, COLORREF colour);
void DrawDashedSide(CDC32* dc, const RECT& band, bool horizontal, int t, COLORREF colour);
