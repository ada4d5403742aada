/*
 * Converts colours between bytes, channels of 0..1 and HSV, and blends or scales them there. The
 * HSV operations go through ColorToHSV, change the parts and return through HSVToColor, which
 * rounds and clamps to bytes. A grey carries the hue -1 along this path, so the mark has to be
 * dealt with before a hue is used.
 */
#include "shell/app/look/color_math.h"

#include <algorithm>
#include <cmath>

namespace uilook {

namespace {

double Channel(BYTE c) { return c / 255.0; }
BYTE ToByte(double c) { return static_cast<BYTE>(std::clamp(std::floor(c * 255 + 0.5), 0.0, 255.0)); }

}  // namespace

HSVColor RGBToHSV(double r, double g, double b) {
  HSVColor out;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  out.v = max;
  out.s = max == 0 ? 0 : (max - min) / max;
  // Greys and black leave here with h still -1, which also keeps delta from being a zero divisor
  // below.
  if (out.s == 0) return out;
  const double delta = max - min;
  double h;
  if (r == max)
    h = (g - b) / delta;
  else if (g == max)
    h = 2 + (b - r) / delta;
  else
    h = 4 + (r - g) / delta;
  h *= 60;
  // Reds leaning to blue come out negative: r = 1, g = 0, b = 0.5 gives -30, stored as 330.
  if (h < 0) h += 360;
  out.h = h;
  return out;
}

void HSVToRGB(double h, double s, double v, double* r, double* g, double* b) {
  if (s == 0) {
    *r = *g = *b = v;
    return;
  }
  const double sector = h / 60;
  const int i = static_cast<int>(std::floor(sector));
  const double f = sector - i;
  const double p = v * (1 - s);
  const double q = v * (1 - s * f);
  const double t = v * (1 - s * (1 - f));
  // The remainder of a negative number is negative, so 6 is added and taken off again: sector -1
  // becomes 5, and a hue of 360 becomes sector 0.
  switch (((i % 6) + 6) % 6) {
    case 0: *r = v, *g = t, *b = p; break;
    case 1: *r = q, *g = v, *b = p; break;
    case 2: *r = p, *g = v, *b = t; break;
    case 3: *r = p, *g = q, *b = v; break;
    case 4: *r = t, *g = p, *b = v; break;
    default: *r = v, *g = p, *b = q; break;
  }
}

HSVColor ColorToHSV(COLORREF colour) {
  return RGBToHSV(Channel(GetRValue(colour)), Channel(GetGValue(colour)), Channel(GetBValue(colour)));
}

COLORREF HSVToColor(const HSVColor& hsv) {
  double r, g, b;
  HSVToRGB(hsv.h < 0 ? 0 : hsv.h, hsv.h < 0 ? 0 : hsv.s, hsv.v, &r, &g, &b);
  return RGB(ToByte(r), ToByte(g), ToByte(b));
}

COLORREF BlendColors(COLORREF a, double x, COLORREF b, bool rgbMode) {
  if (rgbMode) {
    auto mix = [x](BYTE p, BYTE q) { return ToByte(Channel(p) * x + Channel(q) * (1 - x)); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
  }
  HSVColor p = ColorToHSV(a);
  HSVColor q = ColorToHSV(b);
  // Two greys both stay at -1 and blend to a grey. Hues are averaged as plain numbers, so 350 and
  // 10 meet halfway at 180.
  if (p.h < 0) p.h = q.h;
  if (q.h < 0) q.h = p.h;
  return HSVToColor(HSVColor{p.h * x + q.h * (1 - x), p.s * x + q.s * (1 - x), p.v * x + q.v * (1 - x)});
}

COLORREF ScaleValue(COLORREF colour, double factor) {
  HSVColor hsv = ColorToHSV(colour);
  hsv.v = std::min(1.0, hsv.v * factor);
  return HSVToColor(hsv);
}

COLORREF ScaleSaturation(COLORREF colour, double factor) {
  HSVColor hsv = ColorToHSV(colour);
  // A grey has saturation 0 and stays the same grey.
  hsv.s = std::min(1.0, hsv.s * factor);
  return HSVToColor(hsv);
}

// The weights add up to 1, so the cap matters only for channels above 1 or a rounding excess.
double Luminance(double r, double g, double b) { return std::min(1.0, 0.2125 * r + 0.7154 * g + 0.0721 * b); }

}  // namespace uilook
