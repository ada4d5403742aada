/*
 * Checks the picture edits on small generated pictures whose results can be worked out by hand.
 * Position-dependent colours show where pixels go in crops and turns, flat ones expose errors in
 * weights and tables, and a two-tone edge shows the sharpening. A final case is tall enough for
 * the rows to be divided among threads.
 */
#include "images/edit/pixels/picture_operations.h"

#include <gtest/gtest.h>

#include "images/edit/pixels/picture_test_support.h"

namespace {

// A 4 x 2 picture whose blue is 10 x column and green 100 + row.
WorkPicture Gradient() {
  // No two pixels share a colour, so a single comparison tells which source pixel arrived.
  return GeneratedPicture(4, 2, [](int x, int y) {
    return TestColour{static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(100 + y), 50, 255};
  });
}

WorkPicture Flat(int width, int height, std::uint8_t value) {
  return GeneratedPicture(width, height, [value](int, int) { return TestColour{value, value, value, 255}; });
}

TEST(PictureOperationsTest, CropKeepsTheRectangleClippedToThePicture) {
  WorkPicture picture = Gradient();
  // Right and bottom are clipped from 10 to 4 and 2, which leaves columns 1 to 3 of row 1.
  ASSERT_TRUE(CropPicture(picture, 1, 1, 10, 10));
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 1);
  EXPECT_EQ(PixelAt(picture, 0, 0), (TestColour{10, 101, 50, 255}));
  EXPECT_EQ(PixelAt(picture, 2, 0), (TestColour{30, 101, 50, 255}));
  // The picture is now 3 wide, so a left edge of 5 lies beyond it; the width checked next shows
  // that the refusal changed nothing.
  EXPECT_FALSE(CropPicture(picture, 5, 0, 9, 1)) << "nothing left";
  EXPECT_EQ(picture.width, 3);
}

TEST(PictureOperationsTest, ResampleAveragesOnReductionAndKeepsFlatColour) {
  WorkPicture checker = GeneratedPicture(4, 4, [](int x, int y) {
    const std::uint8_t v = (x + y) % 2 ? 200 : 0;
    return TestColour{v, v, v, 255};
  });
  // The border pixels weigh a little more than the inner ones, so the results are 94 and 106
  // rather than exactly 100; hence the tolerance.
  ASSERT_TRUE(ResamplePicture(checker, 2, 2));
  EXPECT_EQ(checker.width, 2);
  EXPECT_EQ(checker.height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_NEAR(PixelAt(checker, x, y)[0], 100, 12) << x << "," << y;

  // Enlarging must return exactly 77, which holds only if the weights of each output pixel add up
  // to 1.
  WorkPicture flat = Flat(3, 3, 77);
  ASSERT_TRUE(ResamplePicture(flat, 7, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(PixelAt(flat, x, y), (TestColour{77, 77, 77, 255}));
  EXPECT_FALSE(ResamplePicture(flat, 0, 5));
}

TEST(PictureOperationsTest, ResampleLendsNoColourFromTransparentPixels) {
  WorkPicture picture = GeneratedPicture(2, 1, [](int x, int) {
    return x == 0 ? TestColour{0, 0, 255, 255} : TestColour{255, 255, 255, 0};
  });
  // Both source pixels weigh one half. The alpha becomes 127.5, and dividing the colour sums by it
  // gives back the pure red.
  ASSERT_TRUE(ResamplePicture(picture, 1, 1));
  const TestColour pixel = PixelAt(picture, 0, 0);
  EXPECT_EQ(pixel[2], 255);
  EXPECT_EQ(pixel[0], 0) << "the transparent white must not tint the red";
  EXPECT_NEAR(pixel[3], 128, 2);
}

TEST(PictureOperationsTest, RotateTurnsClockwiseByQuarterTurns) {
  struct Case {
    int degrees;
    int width, height;
    int x, y;  // where the top-left pixel of the source ends
  };
  // -90 must match 270, and 360 must leave the picture as it was. For 90 the first source pixel
  // ends at the top right of a 2 x 4 picture, (1, 0).
  const Case cases[] = {{90, 2, 4, 1, 0}, {180, 4, 2, 3, 1}, {270, 2, 4, 0, 3}, {-90, 2, 4, 0, 3}, {360, 4, 2, 0, 0}};
  for (const Case& c : cases) {
    WorkPicture picture = Gradient();
    ASSERT_TRUE(RotatePicture(picture, c.degrees)) << c.degrees;
    EXPECT_EQ(picture.width, c.width) << c.degrees;
    EXPECT_EQ(picture.height, c.height) << c.degrees;
    EXPECT_EQ(PixelAt(picture, c.x, c.y), (TestColour{0, 100, 50, 255})) << c.degrees;
  }
  WorkPicture picture = Gradient();
  EXPECT_FALSE(RotatePicture(picture, 45));
}

TEST(PictureOperationsTest, BrightnessAndContrastMapEveryColourChannel) {
  struct Case {
    void (*operation)(WorkPicture&, int);
    int value;
    std::uint8_t before, after;
  };
  // Worked values: 50 x 2.55 + 100 = 227.5, stored as 228; contrast 50 takes 100 to (100 - 127.5)
  // x 2 + 127.5 = 72.5, stored as 73; contrast -100 turns any value into 127.5, stored as 128.
  const Case cases[] = {
      {AdjustPictureBrightness, 50, 100, 228}, {AdjustPictureBrightness, -100, 100, 0},
      {AdjustPictureBrightness, 100, 10, 255}, {AdjustPictureBrightness, 0, 100, 100},
      {AdjustPictureContrast, 50, 200, 255},   {AdjustPictureContrast, 50, 100, 73},
      {AdjustPictureContrast, -100, 10, 128},  {AdjustPictureContrast, -50, 227, 177},
  };
  for (const Case& c : cases) {
    WorkPicture picture = Flat(2, 2, c.before);
    // An odd alpha on one pixel reveals an operation that maps the fourth byte as well.
    picture.Row(0)[3] = 9;
    c.operation(picture, c.value);
    EXPECT_EQ(PixelAt(picture, 1, 1), (TestColour{c.after, c.after, c.after, 255})) << c.value << " on " << +c.before;
    EXPECT_EQ(picture.Row(0)[3], 9) << "alpha untouched";
  }
}

TEST(PictureOperationsTest, SharpenWidensAnEdgeAndLeavesFlatAreas) {
  WorkPicture edge = GeneratedPicture(6, 3, [](int x, int) {
    const std::uint8_t v = x < 3 ? 80 : 160;
    return TestColour{v, v, v, 255};
  });
  // Column 2 falls from 80 to 27 and column 3 rises from 160 to 213. Columns 0 and 5 have only
  // equal neighbours and keep their values.
  SharpenPicture(edge, 10);
  EXPECT_LT(PixelAt(edge, 2, 1)[0], 80);
  EXPECT_GT(PixelAt(edge, 3, 1)[0], 160);
  EXPECT_EQ(PixelAt(edge, 0, 1)[0], 80);
  EXPECT_EQ(PixelAt(edge, 5, 1)[0], 160);

  WorkPicture mild = GeneratedPicture(6, 3, [](int x, int) {
    const std::uint8_t v = x < 3 ? 80 : 160;
    return TestColour{v, v, v, 255};
  });
  // Amount 2 has strength 0.4, so column 2 falls only to 69.
  SharpenPicture(mild, 2);
  EXPECT_GT(PixelAt(mild, 2, 1)[0], PixelAt(edge, 2, 1)[0]) << "a lower amount sharpens less";
}

TEST(PictureOperationsTest, LargePicturesSplitIntoBandsGiveTheSameResult) {
  // At 64 rows or more per band, 300 rows allow up to four bands, fewer on a machine with fewer
  // cores.
  WorkPicture big = GeneratedPicture(40, 300, [](int x, int y) {
    return TestColour{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y % 256), 7, 255};
  });
  WorkPicture rotated = big;
  ASSERT_TRUE(RotatePicture(rotated, 90));
  // A source pixel (x, y) lands at (299 - y, x) after a clockwise quarter turn; the probes cover
  // corners and the middle.
  for (int y : {0, 150, 299})
    for (int x : {0, 39}) EXPECT_EQ(PixelAt(rotated, 299 - y, x), PixelAt(big, x, y));
  AdjustPictureBrightness(big, 10);
  // The green of row 299 is 43; brightness 10 adds 25.5, and 68.5 is rounded up to 69.
  EXPECT_EQ(PixelAt(big, 39, 299)[1], 299 % 256 + 26);
}

}  // namespace
