/*
 * Checks that editing one size field clamps it to its limit and, with proportions kept, rewrites
 * the other field, and that sizes convert between pixels and percent of the picture's own size.
 */
#include "dialogs/images/image_size_rules.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

TEST(ImageSizeRules, TheEditedDimensionIsLimitedAndTheOtherFollowsInProportion) {
  const NaturalImageSize wide{400, 200};
  struct Case {
    const char16_t* width;
    int widthUnit;
    int heightUnit;
    bool keep;
    const char16_t* wantWidth;
    const char16_t* wantHeight;
  };
  // With a 400 x 200 picture the ratio is 2, so 900000 is first cut to 500000 and the height
  // follows as 250000. In mixed units, 50 percent is 200 pixels wide, hence 100 pixels high.
  const Case cases[] = {
      {u"300", kImageUnitPixels, kImageUnitPixels, true, u"300", u"150"},
      {u"900000", kImageUnitPixels, kImageUnitPixels, true, u"500000", u"250000"},
      {u"300", kImageUnitPixels, kImageUnitPixels, false, u"300", u"7"},
      {u"60000", kImageUnitPercent, kImageUnitPixels, false, u"50000", u"7"},
      {u"50", kImageUnitPercent, kImageUnitPixels, true, u"50", u"100"},
      {u"50", kImageUnitPercent, kImageUnitPercent, true, u"50", u"50"},
      {u"100", kImageUnitPixels, kImageUnitPercent, true, u"100", u"25"},
  };
  for (const Case& c : cases) {
    // The height starts as 7, so a row that still wants 7 proves the other field was left alone.
    ImageSizeFields fields{c.width, u"7", c.widthUnit, c.heightUnit};
    FollowEditedWidth(fields, c.keep, wide);
    EXPECT_EQ(fields.width, CString(c.wantWidth)) << pl::ToUtf8(c.width);
    EXPECT_EQ(fields.height, CString(c.wantHeight)) << pl::ToUtf8(c.width);
  }
  // A tall picture: the height a width asks for passes the limit, and the
  // width comes back to what the limit allows.
  ImageSizeFields tall{u"400000", u"", kImageUnitPixels, kImageUnitPixels};
  // Ratio 0.5: 400000 asks for a height of 800000, which is cut to 500000, and the width becomes
  // 250000.
  FollowEditedWidth(tall, true, NaturalImageSize{100, 200});
  EXPECT_EQ(tall.height, CString(u"500000"));
  EXPECT_EQ(tall.width, CString(u"250000"));
  ImageSizeFields byHeight{u"", u"100", kImageUnitPixels, kImageUnitPixels};
  FollowEditedHeight(byHeight, true, wide);
  EXPECT_EQ(byHeight.width, CString(u"200"));
}

TEST(ImageSizeRules, UnitsConvertThroughTheOwnSize) {
  EXPECT_EQ(ConvertImageSizeUnit(u"100", kImageUnitPixels, kImageUnitPercent, 400), CString(u"25"));
  EXPECT_EQ(ConvertImageSizeUnit(u"25", kImageUnitPercent, kImageUnitPixels, 400), CString(u"100"));
  EXPECT_EQ(ConvertImageSizeUnit(u"25", kImageUnitPercent, kImageUnitPercentOfPage, 400), CString(u"25"));
  // With the own size unknown (-1) the number stays as it is.
  EXPECT_EQ(ConvertImageSizeUnit(u"25", kImageUnitPercent, kImageUnitPixels, -1), CString(u"25"));
}

}  // namespace
