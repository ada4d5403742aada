// Colour arithmetic of the style previews: how light a colour looks, blends
// and saturation changes in HSV, and a text colour moved until it stands out
// from its background.
#pragma once

#include "platform/base/system/windef.h"

// 0 (black) to 1 (white), weighted as the eye sees the primaries.
double Luminance(COLORREF color);
// fraction 0..1 of the way from one colour to the other, in HSV.
COLORREF BlendColors(COLORREF from, COLORREF to, double fraction);
COLORREF ScaleSaturation(COLORREF color, double factor);

// The contrast the preview wants between text and background: 0.3 on a
// dark background (luminance below 0.5), else 0.17.
double PreviewContrastThreshold(COLORREF background);
// The text colour to draw with: unchanged when it stands out enough, else
// moved 1 % a step towards white (dark background) or black with its
// saturation scaled, until it does; when that stalls, mid grey, or black
// on dark and white on light when grey would not stand out either.
COLORREF ContrastingTextColor(COLORREF text, COLORREF background);
