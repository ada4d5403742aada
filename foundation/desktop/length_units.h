// Lengths between the absolute units of style sheets and the screen and the
// two font-relative units. Unit codes: 1 points, 2 millimetres,
// 3 centimetres, 4 picas, 5 inches, 6 horizontal pixels, 7 vertical pixels,
// 8 pixels without direction (callers make it 6 or 7; left as it is it
// converts like inches), 9 em, any other code the second font-relative unit
// (0.6 em). Codes 1 to 8 are absolute. Font sizes are in points.
#pragma once

enum LengthUnit : int {
  kUnitPoints = 1,
  kUnitMillimetres = 2,
  kUnitCentimetres = 3,
  kUnitPicas = 4,
  kUnitInches = 5,
  kUnitPixelsX = 6,
  kUnitPixelsY = 7,
  kUnitPixels = 8,
  kUnitEm = 9,
  kUnitEx = 10,
};

bool IsAbsoluteUnit(int unit);

// Codes without a rule (8 and the font-relative ones) leave the value.
double ToInches(double value, int unit);
double FromInches(double value, int unit);
double FromFontRelative(double value, int fromUnit, int toUnit, double fontSize);
double ToFontRelative(double value, int fromUnit, int toUnit, double fontSize);
// The one entry the style values use.
double ConvertUnits(double value, int fromUnit, int toUnit, double fontSize);

// The screen's pixels per inch, read from the display on the first pixel
// conversion and kept for the run; setting it stands for a display of that
// resolution.
void GetScreenResolution(double& horizontal, double& vertical);
void SetScreenResolution(double horizontal, double vertical);
