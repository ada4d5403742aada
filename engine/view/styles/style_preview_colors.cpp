/*
 * Chooses readable text colours by arithmetic on luminance and HSV. ContrastingTextColor drives
 * the rest: Luminance picks the side and the goal, then BlendColors and ScaleSaturation nudge the
 * colour until the goal is met. Nothing is stored between calls.
 */
#include "engine/view/styles/style_preview_colors.h"

#include <QColor>
#include <algorithm>
#include <cmath>

#include "platform/gdi/wingdi.h"

namespace {

QColor ToQColor(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }
COLORREF FromQColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

constexpr double kDarkThreshold = 0.3;
constexpr double kLightThreshold = 0.17;
constexpr double kStep = 0.01;
constexpr int kMostSteps = 1000;

}  // namespace

double Luminance(COLORREF color) {
  return (0.299 * GetRValue(color) + 0.587 * GetGValue(color) + 0.114 * GetBValue(color)) / 255.0;
}

COLORREF BlendColors(COLORREF from, COLORREF to, double fraction) {
  const QColor a = ToQColor(from).toHsv();
  const QColor b = ToQColor(to).toHsv();
  // A grey has no hue of its own: it takes the other colour's.
  const double hueA = a.hsvHueF() < 0 ? std::max(0.0, static_cast<double>(b.hsvHueF())) : a.hsvHueF();
  // Two greys both get hue 0, and black or white as the target leaves the text's own hue alone.
  const double hueB = b.hsvHueF() < 0 ? hueA : b.hsvHueF();
  auto mix = [fraction](double x, double y) { return x + (y - x) * fraction; };
  return FromQColor(QColor::fromHsvF(static_cast<float>(mix(hueA, hueB)),
                                     static_cast<float>(mix(a.hsvSaturationF(), b.hsvSaturationF())),
                                     static_cast<float>(mix(a.valueF(), b.valueF())))
                        .toRgb());
}

COLORREF ScaleSaturation(COLORREF color, double factor) {
  QColor hsv = ToQColor(color).toHsv();
  const double saturation = std::clamp(hsv.hsvSaturationF() * factor, 0.0, 1.0);
  hsv.setHsvF(hsv.hsvHueF(), static_cast<float>(saturation), hsv.valueF());
  return FromQColor(hsv.toRgb());
}

double PreviewContrastThreshold(COLORREF background) {
  return Luminance(background) < 0.5 ? kDarkThreshold : kLightThreshold;
}

COLORREF ContrastingTextColor(COLORREF text, COLORREF background) {
  const double lb = Luminance(background);
  const bool dark = lb < 0.5;
  const double threshold = PreviewContrastThreshold(background);
  COLORREF color = text;
  // White text on white has to fall to luminance 0.83, so its grey darkens a step at a time until
  // it is 211 or less.
  for (int step = 0; step < kMostSteps && std::fabs(lb - Luminance(color)) < threshold; ++step) {
    const COLORREF next =
        ScaleSaturation(BlendColors(color, dark ? RGB(255, 255, 255) : RGB(0, 0, 0), kStep), dark ? 0.92 : 1.08);
    // Channels are whole bytes, so a step can round back to the same colour, and every later one
    // would too.
    if (next == color) {
      // Grey has luminance 0.502, so it serves backgrounds below about 0.2 or above about 0.67.
      if (std::fabs(lb - Luminance(RGB(128, 128, 128))) > threshold) return RGB(128, 128, 128);
      return dark ? RGB(0, 0, 0) : RGB(255, 255, 255);
    }
    color = next;
  }
  return color;
}
