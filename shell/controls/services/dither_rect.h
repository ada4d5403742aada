// A 50 % halftone dither of one colour over a rectangle: every other pixel
// takes the colour, so that what was drawn there shows greyed.
#pragma once

#include "platform/gdi/afxgdi.h"

// The DC's brush, mix mode and colours are as they were afterwards.
BOOL DitherRect(CDC* dc, const RECT* rect, COLORREF color);
