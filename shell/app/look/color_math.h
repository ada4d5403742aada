// Colour arithmetic of the interface look: blends in RGB or HSV, the HSV
// conversions and the luminance. Channels are scaled to 0..1 for the maths
// and rounded back as floor(c * 255 + 0.5). In a namespace of its own: the
// style previews keep simpler blends under the same names.
#pragma once

#include "platform/base/system/windef.h"

namespace uilook {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

struct HSVColor {
  double h = -1;  // degrees 0..360; -1 for a grey
  double s = 0;
  double v = 0;
};

// a * x + b * (1 - x), per channel in RGB mode, else in HSV where a grey
// takes the other colour's hue (hues are not wrapped).
COLORREF BlendColors(COLORREF a, double x, COLORREF b, bool rgbMode = false);
HSVColor RGBToHSV(double r, double g, double b);
// Channels 0..1 in r, g, b.
void HSVToRGB(double h, double s, double v, double* r, double* g, double* b);
COLORREF HSVToColor(const HSVColor& hsv);
HSVColor ColorToHSV(COLORREF colour);
// HSV value (saturation) times the factor, at most 1.
COLORREF ScaleValue(COLORREF colour, double factor);
COLORREF ScaleSaturation(COLORREF colour, double factor);
double Luminance(double r, double g, double b);

}  // namespace uilook
