/*
 * Checks the preview's rectangles and captions against fixed examples, many of them at points
 * where rounding or the choice of unit matters.
 */
#include "shell/controls/choosers/image_preview.h"

#include <gtest/gtest.h>

namespace {

TEST(ImagePreview, PicturesFitTheBoxCentred) {
  struct Case {
    int width;
    int height;
    RECT drawn;
    bool stretched;
  } const cases[] = {
      {400, 100, {0, 37, 100, 62}, true},  // 100 x 25, half the free height above
      {100, 50, {0, 25, 100, 75}, true},   // exactly as wide as the box: scaled
      {40, 20, {30, 40, 70, 60}, false},
      {50, 200, {37, 0, 62, 100}, true},
  };
  // With a square box at the origin the expected offsets show the rounding directly: 75 free
  // pixels give an offset of 37, not 38.
  const RECT box{0, 0, 100, 100};
  for (const Case& c : cases) {
    RECT drawn{};
    EXPECT_EQ(FitPreview(c.width, c.height, box, drawn), c.stretched);
    EXPECT_EQ(drawn.left, c.drawn.left);
    EXPECT_EQ(drawn.top, c.drawn.top);
    EXPECT_EQ(drawn.right, c.drawn.right);
    EXPECT_EQ(drawn.bottom, c.drawn.bottom);
  }
}

TEST(ImagePreview, CaptionsAndSizes) {
  EXPECT_EQ(PreviewCaption(20, 10, u"image/png", 300), u"20 x 10 PNG, 300 bytes");
  EXPECT_EQ(PreviewCaption(640, 480, u"image/jpeg", 150000), u"640 x 480 JPEG, 147 KB");
  // An unknown size ends the caption after the comma; in the next case a type without a word
  // leaves the space before the comma standing.
  EXPECT_EQ(PreviewCaption(1, 2, u"image/gif", -1), u"1 x 2 GIF, ");
  EXPECT_EQ(PreviewCaption(3, 4, u"image/bmp", 10), u"3 x 4 , 10 bytes");
  EXPECT_EQ(FormatFileSizeText(0), u"0 bytes");
  EXPECT_EQ(FormatFileSizeText(1024), u"1 KB");
  EXPECT_EQ(FormatFileSizeText(1025), u"2 KB");
  EXPECT_EQ(FormatFileSizeText(5 * 1024 * 1024 / 2), u"2.5 MB");
}

}  // namespace
