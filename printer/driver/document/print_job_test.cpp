// A two-page job built through the drawing sink, byte for byte against the
// files it must leave in the job folder.
#include <gtest/gtest.h>

#include <string>

#include "printer/driver/document/device_test_support.h"
#include "printer/driver/document/drawing_test_support.h"
#include "printer/driver/document/job_status.h"

namespace {

using document_test::Golden;
using document_test::ScratchDevice;
using document_test::TestBitmap;
using document_test::TestClip;
using GrendakBase::SharedString;

// A 16 x 8 picture of red rising to the right and blue rising downwards.
TestBitmap Picture() {
  // SetPixel takes blue, green, red and alpha in that order, so the third value, which grows with
  // x, is the red one. The largest values, 7 * 32 = 224 and 15 * 16 = 240, still fit a byte.
  TestBitmap picture(kBitmap24Bits, 16, 8);
  for (std::int32_t y = 0; y < 8; ++y) {
    for (std::int32_t x = 0; x < 16; ++x) {
      picture.SetPixel(x, y, static_cast<std::uint8_t>(y * 32), 64, static_cast<std::uint8_t>(x * 16), 255);
    }
  }
  return picture;
}

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the calling
// test runs on.
void DrawPicture(DeviceClass& device, TestBitmap& picture, IntEdgeRect place) {
  device.SetPendingMode(kPendingBitmaps);
  ASSERT_TRUE(device.Bitmaps().AddBitmap(place, picture, nullptr, picture.Whole(), device.ImageAlt()));
  device.SetPendingMode(kPendingPaths);
}

TEST(PrintJob, TwoPagesOfShapesTextImagesMasksLinksAndBookmarks) {
  ScratchDevice job("print-job");
  DeviceClass& device = job.device;
  device.SetSourceTitle(SharedString(u"Report"));
  job.Open();
  TestBitmap picture = Picture();

  ASSERT_TRUE(device.BeginPage());
  device.FillRect({10, 20, 5, 8}, 0xFFFF0000);
  const std::uint32_t font = device.GetFontId(1, SharedString(u"Sans"), 0);
  // The second page passes the same array with a count of 2 and so leaves the last offset out.
  const CharOffset offsets[] = {{0, 0}, {7, 0}, {14, 0}};
  ASSERT_TRUE(
      device.OutputText(font, {1, 0, 0, 1, 100, 200}, 12, SharedString(u"I I"), offsets, 3, 0xFF000000, nullptr, 0));
  device.BeginBookmark(SharedString(u"Intro"), SharedString(u"#p1"));
  device.EndBookmark();
  device.BeginLink(SharedString(u"https://example.com/?a=1&b=2"));
  device.DrawLine({0xFF0000FF, 2, 100, 220, 160, 220}, true);
  device.EndLink();
  ASSERT_TRUE(device.BeginMask(TestClip(kClipRectangle, {50, 130, 300, 330}, 4), false, 0));
  // DrawPicture reads the alternative text at the moment it is called, so it is set before and
  // cleared before the second page draws the same picture.
  device.SetImageAlt(SharedString(u"Chart"));
  // The place is 160 by 80, ten times the picture's 16 by 8; on the second page it is 32 by 16,
  // twice the size.
  DrawPicture(device, picture, {50, 210, 300, 380});
  device.ClearImageAlt();
  device.EndMask();
  ASSERT_TRUE(device.EndPage());

  ASSERT_TRUE(device.BeginPage());
  DrawPicture(device, picture, {400, 432, 500, 516});
  ASSERT_TRUE(
      device.OutputText(font, {1, 0, 0, 1, 100, 600}, 12, SharedString(u"II"), offsets, 2, 0xFF336699, nullptr, 0));
  ASSERT_TRUE(device.EndPage());

  device.DocumentProperty(SharedString(u"Title"), SharedString(u"Report"));
  device.SetRestrictionFlag(kRestrictPrint | kRestrictCopy, true);
  device.SetRestrictionsPassword(SharedString(u"owner"));
  device.FinishDocument(kJobEnded);

  EXPECT_EQ(job.File("media.oskl"), Golden("job_media.oskl"));
  // The FontFile worked example compares with the same file, made from the space and the letter I.
  // Any other character in the texts above would add a glyph and break the match.
  EXPECT_EQ(job.File("f2.oskf"), Golden("sans.oskf"));
  EXPECT_EQ(job.File("i1.jpg"), Golden("job_i1.jpg"));
  // The picture is drawn twice at different sizes, yet only i1.jpg may come of it.
  EXPECT_TRUE(job.File("i2.jpg").empty());
  EXPECT_EQ(job.File("_status"), "131075");
}

}  // namespace
