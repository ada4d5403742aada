/*
 * Pins the record's helpers down by exact values: the transform string, the rotation, the
 * resample, the crop and the design notes. FormatTransform doubles as the comparison, because one
 * string shows eighteen numbers at once; the two paths are not in it and are checked by
 * themselves. No picture is opened, so the expected numbers can be worked out by hand from the
 * original's size.
 */
#include "images/edit/record/transform_record.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

// A resample divides by the original size and a crop mirrors against it, so those tests start from
// a record that has one.
ImageTransformRecord Original(int width, int height) {
  ImageTransformRecord record;
  record.originalWidth = width;
  record.originalHeight = height;
  return record;
}

TEST(TransformRecordTest, ANewRecordReadsAsNoTransform) {
  EXPECT_EQ(FormatTransform(ImageTransformRecord{}), u"0:0:1.000000:1.000000:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
}

// The fields have values that mostly differ, so that two swapped places in the string show up. The
// crop stands there as top, left, right, bottom (4:3:13:14), not in the order of a RECT.
TEST(TransformRecordTest, TheTransformStringRoundTripsAndRejectsOtherTexts) {
  ImageTransformRecord record = Original(40, 30);
  record.width = 20;
  record.height = 15;
  record.resizeWidthRatio = 0.5f;
  record.resizeHeightRatio = 0.25f;
  record.ptOriginX = 3;
  record.ptOriginY = 4;
  record.actualCropTop = 4;
  record.actualCropLeft = 3;
  record.actualCropRight = 13;
  record.actualCropBottom = 14;
  record.isResizing = true;
  record.isCropping = true;
  record.sharpen = 7;
  record.rotate = 270;
  record.brightness = -20;
  record.contrast = 30;
  const CString text = FormatTransform(record);
  EXPECT_EQ(text, u"20:15:0.500000:0.250000:40:30:3:4:4:3:13:14:1:1:7:270:-20:30");
  ImageTransformRecord back;
  back.path = u"C:\\kept.jpg";
  ASSERT_TRUE(ParseTransform(text, back));
  EXPECT_EQ(FormatTransform(back), text);
  EXPECT_EQ(back.path, u"C:\\kept.jpg");

  // Too few numbers, one too many, a letter in place of the first number and a letter after the
  // last are each refused. The record starts filled, so a partial write before the refusal would
  // change its string.
  for (const char16_t* bad : {u"", u"1:2:3", u"0:0:1.0:1.0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:9",
                              u"a:0:1:1:0:0:0:0:0:0:0:0:0:0:0:0:0:0", u"0:0:1.0:1.0:0:0:0:0:0:0:0:0:0:0:0:0:0:0x"}) {
    ImageTransformRecord untouched = record;
    EXPECT_FALSE(ParseTransform(bad, untouched)) << pl::ToUtf8(bad);
    EXPECT_EQ(FormatTransform(untouched), text);
  }
  ImageTransformRecord flags;
  ASSERT_TRUE(ParseTransform(u"0:0:1.0:1.0:0:0:0:0:0:0:0:0:5:0:0:0:0:0", flags));
  EXPECT_TRUE(flags.isResizing) << "any number above 0 sets the flag";
  EXPECT_FALSE(flags.isCropping);
}

// The remainder of a negative turn is negative in C++: -450 % 360 is -90, which has to become 270.
// The second part shows that the sum is reduced, not just the turn: 270 + 180 = 450 is kept as 90.
TEST(TransformRecordTest, RotationsAreKeptModulo360) {
  const std::pair<int, int> cases[] = {{-90, 270}, {450, 90}, {90, 90}, {-450, 270}, {720, 0}};
  for (const auto& [turn, kept] : cases) {
    ImageTransformRecord record;
    RotateTransform(record, turn);
    EXPECT_EQ(record.rotate, kept) << turn;
  }
  ImageTransformRecord twice;
  RotateTransform(twice, 270);
  RotateTransform(twice, 180);
  EXPECT_EQ(twice.rotate, 90);
}

TEST(TransformRecordTest, AResampleOfATurnedPictureSwapsWidthAndHeight) {
  ImageTransformRecord straight = Original(40, 20);
  ResampleTransform(straight, 20, 5);
  EXPECT_EQ(straight.width, 20);
  EXPECT_EQ(straight.height, 5);
  EXPECT_FLOAT_EQ(straight.resizeWidthRatio, 0.5f);
  EXPECT_FLOAT_EQ(straight.resizeHeightRatio, 0.25f);
  EXPECT_TRUE(straight.isResizing);

  // At 90 or 270 degrees the page shows the 40 x 20 original as 20 x 40. The 5 x 20 asked for is
  // therefore stored as 20 x 5, and the width ratio is 20 / 40 = 0.5.
  for (int turn : {90, 270}) {
    ImageTransformRecord turned = Original(40, 20);
    turned.rotate = turn;
    ResampleTransform(turned, 5, 20);
    EXPECT_EQ(turned.width, 20) << turn;
    EXPECT_EQ(turned.height, 5) << turn;
    EXPECT_FLOAT_EQ(turned.resizeWidthRatio, 0.5f);
  }

  ImageTransformRecord unknown;
  ResampleTransform(unknown, 30, 10);
  EXPECT_FLOAT_EQ(unknown.resizeWidthRatio, 1.0f) << "no size to divide by: the ratio stays";
  EXPECT_EQ(unknown.width, 30);
}

TEST(TransformRecordTest, CropsAreTurnedBackIntoPixelsOfTheOriginal) {
  ImageTransformRecord resized = Original(100, 80);
  ResampleTransform(resized, 50, 20);
  // Shown pixels are divided by the ratios: left 10 / 0.5 = 20, top 5 / 0.25 = 20, right 30 / 0.5
  // = 60, bottom 15 / 0.25 = 60.
  AdjustCrop(resized, RECT{10, 5, 30, 15});
  EXPECT_EQ(FormatTransform(resized), u"50:20:0.500000:0.250000:100:80:20:20:20:20:60:60:1:1:0:0:0:0");

  ImageTransformRecord twice = Original(100, 80);
  AdjustCrop(twice, RECT{10, 20, 60, 70});
  // The second rectangle counts from the corner of the first crop, (10, 20), so its left is 10 + 5
  // = 15 and its bottom 20 + 25 = 45. The origin then moves on to the new corner.
  AdjustCrop(twice, RECT{5, 5, 15, 25});
  EXPECT_EQ(twice.actualCropLeft, 15);
  EXPECT_EQ(twice.actualCropTop, 25);
  EXPECT_EQ(twice.actualCropRight, 25);
  EXPECT_EQ(twice.actualCropBottom, 45);
  EXPECT_EQ(twice.ptOriginX, 15);

  struct Case {
    int rotate;
    RECT shown, original;
  };
  // A 100 x 80 original; the rectangle as the turned picture shows it.
  const Case cases[] = {
      {90, {10, 20, 30, 50}, {20, 50, 50, 70}},
      {180, {10, 20, 30, 50}, {70, 30, 90, 60}},
      {270, {10, 20, 30, 50}, {50, 10, 80, 30}},
  };
  for (const Case& c : cases) {
    ImageTransformRecord record = Original(100, 80);
    record.rotate = c.rotate;
    AdjustCrop(record, c.shown);
    EXPECT_EQ(record.actualCropLeft, c.original.left) << c.rotate;
    EXPECT_EQ(record.actualCropTop, c.original.top) << c.rotate;
    EXPECT_EQ(record.actualCropRight, c.original.right) << c.rotate;
    EXPECT_EQ(record.actualCropBottom, c.original.bottom) << c.rotate;
  }
}

TEST(TransformRecordTest, NoteValuesReadBackIntoTheSameRecord) {
  ImageTransformRecord record = Original(64, 48);
  record.temporaryFile = u"C:\\assets\\ImageManipTemp\\0000001.jpg";
  record.resizeWidthRatio = 0.75f;
  record.isCropping = true;
  record.actualCropBottom = 33;
  record.rotate = 180;
  record.brightness = -5;
  EXPECT_EQ(kTransformNoteKeys.size(), 19u);
  EXPECT_EQ(TransformNoteValue(record, u"resizeWidthRatio"), u"0.750000");
  EXPECT_EQ(TransformNoteValue(record, u"isCropping"), u"1");
  EXPECT_EQ(TransformNoteValue(record, u"brightness"), u"-5");
  ImageTransformRecord back;
  for (const char16_t* key : kTransformNoteKeys) SetTransformNoteValue(back, key, TransformNoteValue(record, key));
  EXPECT_EQ(FormatTransform(back), FormatTransform(record));
  // The transform string leaves the temporary file out, so the comparison above would not notice
  // its loss.
  EXPECT_EQ(back.temporaryFile, record.temporaryFile);
  ResetTransform(back);
  // The original size, 64 x 48, outlives the reset, since later edits still need it.
  EXPECT_EQ(FormatTransform(back), u"0:0:1.000000:1.000000:64:48:0:0:0:0:0:0:0:0:0:0:0:0");
}

}  // namespace
