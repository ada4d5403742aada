/*
 * Runs ConvertUnits over a table of conversions and then covers codes without a rule, unusable
 * font sizes and the stored screen resolution. That resolution is global and outlasts a test, so
 * the tests that convert pixels set it first.
 */
#include "foundation/desktop/length_units.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
  double value;
  int from;
  int to;
  double fontSize;
  double expected;
};

TEST(LengthUnits, ConvertsBetweenAbsoluteAndFontRelativeUnits) {
  // The two directions differ so that a mix-up shows: 240 vertical pixels are 240 / 120 = 2
  // inches, or 144 points.
  SetScreenResolution(96, 120);
  const Conversion cases[] = {
      {72, kUnitPoints, kUnitInches, 5, 1},
      {72, kUnitPoints, kUnitInches, 40, 1},
      {1, kUnitInches, kUnitMillimetres, 0, 25.4},
      {2.54, kUnitCentimetres, kUnitInches, 12, 1},
      {12, kUnitPicas, kUnitInches, 12, 2},
      {1, kUnitPicas, kUnitPoints, 12, 12},
      {96, kUnitPixelsX, kUnitInches, 12, 1},
      {1, kUnitInches, kUnitPixelsX, 12, 96},
      {1, kUnitInches, kUnitPixelsY, 12, 120},
      {240, kUnitPixelsY, kUnitPoints, 12, 144},
      // Pixels without a direction convert like inches.
      {3, kUnitPixels, kUnitInches, 12, 3},
      {1, kUnitEm, kUnitPoints, 12, 12},
      {1, kUnitEx, kUnitPoints, 12, 7.2},
      {12, kUnitPoints, kUnitEm, 12, 1},
      {7.2, kUnitPoints, kUnitEx, 12, 1},
      {1, kUnitEm, kUnitInches, 36, 0.5},
      {2, kUnitEm, kUnitEm, 12, 2},
      {2, kUnitEx, kUnitEx, 12, 2},
      // Every code outside 1 to 9 is the second font-relative unit.
      {2, 11, kUnitEx, 12, 2},
      {1, 0, kUnitPoints, 10, 6},
      {1, kUnitEx, kUnitEm, 12, 0.6},
  };
  for (const Conversion& c : cases) {
    EXPECT_DOUBLE_EQ(ConvertUnits(c.value, c.from, c.to, c.fontSize), c.expected)
        << c.value << " from " << c.from << " to " << c.to << " at " << c.fontSize;
  }
  // Between the two font-relative units the result is the one through points.
  const double direct = ConvertUnits(1, kUnitEm, kUnitEx, 12);
  EXPECT_DOUBLE_EQ(direct, 1 / 0.6);
  // The longer way goes from 1 em to 12 points and then to 12 / 7.2, which must agree with the
  // direct 1 / 0.6.
  EXPECT_DOUBLE_EQ(direct, ConvertUnits(ConvertUnits(1, kUnitEm, kUnitPoints, 12), kUnitPoints, kUnitEx, 12));
}

TEST(LengthUnits, CodesWithoutARuleKeepTheValue) {
  for (int unit : {int{kUnitPixels}, int{kUnitEm}, int{kUnitEx}, 0, 42}) {
    // Compared exactly, since the value comes back without any arithmetic.
    EXPECT_EQ(ToInches(3.5, unit), 3.5) << unit;
    EXPECT_EQ(FromInches(3.5, unit), 3.5) << unit;
  }
  EXPECT_TRUE(IsAbsoluteUnit(kUnitPixels));
  EXPECT_FALSE(IsAbsoluteUnit(kUnitEm));
  EXPECT_FALSE(IsAbsoluteUnit(0));
}

TEST(LengthUnits, AFontSizeOfZeroGivesNoFontRelativeLength) {
  EXPECT_EQ(ConvertUnits(72, kUnitPoints, kUnitEm, 0), 0);
  // A negative size is treated like zero, for the second unit too.
  EXPECT_EQ(ConvertUnits(72, kUnitPoints, kUnitEx, -3), 0);
}

TEST(LengthUnits, TheScreenResolutionIsReadOnceAndKept) {
  // Zero puts the resolution back to its unread state, so the next call has to fetch 96.
  SetScreenResolution(0, 0);
  double x = 0, y = 0;
  GetScreenResolution(x, y);
  EXPECT_EQ(x, 96);
  EXPECT_EQ(y, 96);
  EXPECT_DOUBLE_EQ(ConvertUnits(96, kUnitPixelsY, kUnitInches, 12), 1);
  // An explicit setting replaces the values already fetched.
  SetScreenResolution(144, 144);
  EXPECT_DOUBLE_EQ(ConvertUnits(1, kUnitInches, kUnitPixelsX, 12), 144);
}

}  // namespace
