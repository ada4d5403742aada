/*
 * Converts lengths by way of inches: one function brings a value to inches and another takes it
 * from there. Font-relative units go through points and the font size first, and ConvertUnits
 * picks the route from the kinds of the two units. Pixel conversions share a resolution that is
 * filled in on first use.
 */
#include "foundation/desktop/length_units.h"

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kSecondUnitInEm = 0.6;
// The display the program draws on (headless, or the X display through the
// same layer) reports the standard resolution of 96 pixels per inch.
constexpr double kDisplayPixelsPerInch = 96.0;

// 0 means not yet taken from the display.
double g_pixelsPerInchX = 0.0;
double g_pixelsPerInchY = 0.0;

void EnsureScreenResolution() {
  // Only the horizontal value is tested, and both are filled together. After
  // SetScreenResolution(0, 0) the next use takes the display's values again.
  if (g_pixelsPerInchX == 0.0) {
    g_pixelsPerInchX = kDisplayPixelsPerInch;
    g_pixelsPerInchY = kDisplayPixelsPerInch;
  }
}

// A font size the font-relative units cannot stand on.
bool IsUsableFontSize(double fontSize) { return fontSize > 0.0; }

}  // namespace

// Relies on the codes running without a gap from points to pixels, with em just after them.
bool IsAbsoluteUnit(int unit) { return unit >= kUnitPoints && unit <= kUnitPixels; }

void GetScreenResolution(double& horizontal, double& vertical) {
  EnsureScreenResolution();
  horizontal = g_pixelsPerInchX;
  vertical = g_pixelsPerInchY;
}

void SetScreenResolution(double horizontal, double vertical) {
  g_pixelsPerInchX = horizontal;
  g_pixelsPerInchY = vertical;
}

double ToInches(double value, int unit) {
  switch (unit) {
    case kUnitPoints: return value / kPointsPerInch;
    case kUnitMillimetres: return value * 0.03937007874015748;
    case kUnitCentimetres: return value * 0.39370078740157477;
    case kUnitPicas: return value / 6.0;
    case kUnitPixelsX: EnsureScreenResolution(); return value / g_pixelsPerInchX;
    case kUnitPixelsY: EnsureScreenResolution(); return value / g_pixelsPerInchY;
    default: return value;
  }
}

double FromInches(double value, int unit) {
  switch (unit) {
    case kUnitPoints: return value * kPointsPerInch;
    case kUnitMillimetres: return value * 25.4;
    case kUnitCentimetres: return value * 2.54;
    case kUnitPicas: return value * 6.0;
    case kUnitPixelsX: EnsureScreenResolution(); return value * g_pixelsPerInchX;
    case kUnitPixelsY: EnsureScreenResolution(); return value * g_pixelsPerInchY;
    default: return value;
  }
}

double FromFontRelative(double value, int fromUnit, int toUnit, double fontSize) {
  // At a font size of 12, 1 em is 12 points and 1 of the second unit is 12 * 0.6 = 7.2 points.
  const double points = fromUnit == kUnitEm ? value * fontSize : value * fontSize * kSecondUnitInEm;
  return FromInches(points / kPointsPerInch, toUnit);
}

double ToFontRelative(double value, int fromUnit, int toUnit, double fontSize) {
  // The font size is a divisor below, so zero or a negative size answers 0 instead.
  if (!IsUsableFontSize(fontSize)) return 0.0;
  const double inches = ToInches(value, fromUnit);
  return toUnit == kUnitEm ? inches * kPointsPerInch / fontSize
                           : inches * kPointsPerInch / (fontSize * kSecondUnitInEm);
}

double ConvertUnits(double value, int fromUnit, int toUnit, double fontSize) {
  const bool fromAbsolute = IsAbsoluteUnit(fromUnit);
  const bool toAbsolute = IsAbsoluteUnit(toUnit);
  if (fromAbsolute && toAbsolute) return FromInches(ToInches(value, fromUnit), toUnit);
  if (fromAbsolute) return ToFontRelative(value, fromUnit, toUnit, fontSize);
  if (toAbsolute) return FromFontRelative(value, fromUnit, toUnit, fontSize);
  // Every code other than em is the same second unit.
  const bool fromEm = fromUnit == kUnitEm;
  const bool toEm = toUnit == kUnitEm;
  // Two different codes can both mean the second unit, such as 0 and 10, so the kinds are compared
  // and not the codes.
  if (fromEm == toEm) return value;
  // The font size cancels out here: 1 em is 1 / 0.6, about 1.67, of the second unit at any size.
  return fromEm ? value / kSecondUnitInEm : value * kSecondUnitInEm;
}
