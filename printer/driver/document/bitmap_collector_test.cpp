/*
 * Drives BitmapCollector with small bitmaps and checks its state as well as the XML, JPEG and
 * container files it leaves in a scratch folder. The fixture sets page size, tolerances and
 * folder, so a test only adds pieces, flushes where it needs the last collection written, and
 * reads the results. Xml() closes the writer without flushing, so pieces still being collected do
 * not show in it. Rectangles are given as left, right, top, bottom.
 */
#include "printer/driver/document/bitmap_collector.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/scratch_folder.h"
#include "printer/driver/document/drawing_test_support.h"
#include "printer/driver/document/media_test_support.h"

namespace {

using document_test::CountOf;
using document_test::TestBitmap;
using document_test::TestClip;
using document_test::WidePath;
using GrendakBase::SharedString;

// A 300-dpi Letter page writing into a scratch job folder.
class BitmapCollectorTest : public ::testing::Test {
 protected:
  BitmapCollectorTest() {
    writer_.Open(WidePath(scratch_ / "media.oskl"));
    // 8.5 by 11 inches at 300 dots each.
    collector_.SetPageSize(2550, 3300);
    collector_.SetTolerances(300);
    collector_.SetFolder(WidePath(scratch_.path() + "/"));
  }

  // The destination is passed by value because AddBitmap normalises and cuts it in place.
  bool Add(TestBitmap& bitmap, IntEdgeRect destination, const TestClip* clip = nullptr) {
    return collector_.AddBitmap(destination, bitmap, clip, bitmap.Whole(), SharedString());
  }
  std::string Xml() {
    writer_.Close();
    return pl::ScratchFolder::Read(scratch_ / "media.oskl");
  }
  std::string File(const std::string& name) const { return pl::ScratchFolder::Read(scratch_ / name); }

  pl::ScratchFolder scratch_{"bitmap-collector"};
  PageXmlWriter writer_;
  MediaWriter media_;
  // Declared after the two writers because it keeps references to them: they are built before it
  // and destroyed after it.
  BitmapCollector collector_{writer_, media_};
};

TEST_F(BitmapCollectorTest, FourBandsOfOneImageTileIntoOne) {
  TestBitmap band(kBitmap24Bits, 400, 100);
  band.Fill(0, 0, 200);
  // Each band starts at the row where the one before ended, so all four join by exact edges and
  // the mode stays kCollectionTiling.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Add(band, {100, 500, 100 + 100 * i, 200 + 100 * i}));
  EXPECT_EQ(collector_.Mode(), kCollectionTiling);
  EXPECT_EQ(collector_.Strips().size(), 4u);
  collector_.FlushBitmap();
  const std::string xml = Xml();
  EXPECT_EQ(CountOf(xml, "<image"), 1u);
  EXPECT_NE(xml.find("<pos> 100 100 </pos>\n\t<size> 400 400 </size>"), std::string::npos) << xml;
  const document_test::DecodedJpeg jpeg = document_test::DecodeJpeg(scratch_ / "i1.jpg");
  EXPECT_EQ(jpeg.width, 400u);
  EXPECT_EQ(jpeg.height, 400u);
}

TEST_F(BitmapCollectorTest, ABandBelowJoinsWithinTheGapLimit) {
  struct Case {
    std::int32_t gap;
    std::int32_t mode;
    std::size_t strips;
  };
  // The limit is 300 / 8 = 37 pixels: a gap of 2 joins as the second strip, while a gap of 40
  // flushes the first band and leaves one.
  for (const Case c : {Case{2, kCollectionApproximate, 2}, Case{40, kCollectionTiling, 1}}) {
    BitmapCollector collector(writer_, media_);
    collector.SetPageSize(2550, 3300);
    collector.SetTolerances(300);
    TestBitmap band(kBitmap24Bits, 400, 100);
    IntEdgeRect first{100, 500, 100, 200};
    IntEdgeRect second{100, 500, 200 + c.gap, 300 + c.gap};
    collector.AddBitmap(first, band, nullptr, band.Whole(), SharedString());
    media_.Reset();
    collector.SetFolder(WidePath(scratch_.path() + "/"));
    ASSERT_TRUE(collector.AddBitmap(second, band, nullptr, band.Whole(), SharedString()));
    EXPECT_EQ(collector.Mode(), c.mode) << c.gap;
    EXPECT_EQ(collector.Strips().size(), c.strips) << c.gap;
  }
}

TEST_F(BitmapCollectorTest, ADestinationOffThePageIsTakenAndNotWritten) {
  TestBitmap bitmap(kBitmap24Bits, 10, 10);
  // The left edge, 3000, is past the page width of 2550.
  EXPECT_TRUE(Add(bitmap, {3000, 3010, 10, 20}));
  // The bottom edge, 0, ends above the first row of the page.
  EXPECT_TRUE(Add(bitmap, {10, 20, -30, 0}));
  EXPECT_TRUE(collector_.Strips().empty());
  collector_.FlushBitmap();
  EXPECT_EQ(CountOf(Xml(), "<image"), 0u);
}

TEST_F(BitmapCollectorTest, AStripOfAnotherScaleFlushesFirst) {
  TestBitmap bitmap(kBitmap24Bits, 100, 100);
  ASSERT_TRUE(Add(bitmap, {100, 200, 100, 200}));
  // This piece touches the first one from below, so its position alone would let it join. Its
  // scale of 103 / 100 = 1.03 is more than 0.02 away from 1.0 and forces the flush.
  ASSERT_TRUE(Add(bitmap, {100, 203, 200, 303}));
  EXPECT_EQ(collector_.Strips().size(), 1u);
  EXPECT_FLOAT_EQ(collector_.XScale(), 1.03f);
  // Only the flushed first piece is written; the second is still being collected.
  EXPECT_EQ(CountOf(Xml(), "<image"), 1u);
}

TEST_F(BitmapCollectorTest, ExclusiveOrMaskSequenceWritesOneMaskedImage) {
  TestBitmap picture(kBitmap24Bits, 4, 2, kRopXorBrush);
  picture.Fill(0, 0, 255);
  TestBitmap mask(kBitmap24Bits, 4, 2, kRopSourceCopy);
  mask.Fill(255, 255, 255);
  mask.SetPixel(0, 0, 0, 0, 0, 255);
  mask.SetPixel(1, 1, 0, 0, 0, 255);
  const IntEdgeRect place{10, 14, 10, 12};
  EXPECT_TRUE(Add(picture, place));
  EXPECT_TRUE(collector_.Strips().empty());
  EXPECT_TRUE(Add(mask, place));
  EXPECT_EQ(collector_.MaskState(), kMaskCapturing);
  // The same exclusive-or piece closes the sequence, and AddBitmap flushes by itself, so the state
  // is back to normal without a FlushBitmap call here.
  EXPECT_TRUE(Add(picture, place));
  EXPECT_EQ(collector_.MaskState(), kMaskNormal);
  EXPECT_EQ(collector_.XorDepth(), 0u);
  const std::string xml = Xml();
  EXPECT_EQ(CountOf(xml, "<image"), 1u);
  EXPECT_NE(xml.find("src=\"i1.jpg\""), std::string::npos) << xml;
  const document_test::Container alpha = document_test::ReadContainer(File("i1_mask.zlm"), 8);
  // The black mask pixels at (0, 0) and (1, 1) turn opaque, at indices 0 and 1 * 4 + 1 = 5; the
  // white ones turn clear.
  EXPECT_EQ(alpha.data, (std::vector<unsigned char>{255, 0, 0, 0, 0, 255, 0, 0}));
}

TEST_F(BitmapCollectorTest, UnbalancedExclusiveOrStepsStopAtZero) {
  EXPECT_TRUE(collector_.TrackMaskRop(kRopXorBrush));
  EXPECT_FALSE(collector_.TrackMaskRop(kRopSourceCopy));
  // The depth falls from 1 to 0 here; the two calls after it find 0 and leave it there.
  EXPECT_FALSE(collector_.TrackMaskRop(kRopXorBrush));
  EXPECT_FALSE(collector_.TrackMaskRop(kRopXorBrush));
  EXPECT_FALSE(collector_.TrackMaskRop(kRopXorBrush));
  EXPECT_EQ(collector_.XorDepth(), 0u);
  // AddBitmap is what moves on from this state to kMaskNormal, and this test calls TrackMaskRop
  // alone.
  EXPECT_EQ(collector_.MaskState(), kMaskApplying);
}

TEST_F(BitmapCollectorTest, FillsInsideAnOpenExclusiveOrStepBelongToTheMask) {
  EXPECT_FALSE(collector_.IsMaskingSequence(kRopBrushAnd));
  EXPECT_FALSE(collector_.IsMaskingSequence(kRopBrushCopy));
  ASSERT_TRUE(collector_.TrackMaskRop(kRopXorBrush));
  EXPECT_FALSE(collector_.IsMaskingSequence(kRopSourceCopy));
  EXPECT_TRUE(collector_.IsMaskingSequence(kRopBrushAnd));
  // The kRopBrushAnd fill leaves the state as it was. The kRopBrushCopy fill that follows moves it
  // to kMaskCaptured, after which kRopBrushAnd no longer belongs.
  EXPECT_EQ(collector_.MaskState(), kMaskNormal);
  EXPECT_TRUE(collector_.IsMaskingSequence(kRopBrushCopy));
  EXPECT_EQ(collector_.MaskState(), kMaskCaptured);
  EXPECT_FALSE(collector_.IsMaskingSequence(kRopBrushAnd));
  EXPECT_TRUE(collector_.IsMaskingSequence(kRopBrushCopy));
}

TEST_F(BitmapCollectorTest, StripsInsideTheFillRegionArePlacedFromItsCorner) {
  collector_.SetFillRegion({100, 500, 100, 400});
  EXPECT_EQ(collector_.Mode(), kCollectionThinStrips);
  TestBitmap strip(kBitmap24Bits, 200, 50);
  ASSERT_TRUE(Add(strip, {100, 300, 100, 150}));
  // A 50-row piece is not thin, so it leaves the thin-strip mode and is placed by the region that
  // contains it.
  EXPECT_EQ(collector_.Mode(), kCollectionInFillRegion);
  // The right edge, 650, passes the region's 500, so the first piece is flushed and a tiling
  // starts with this one.
  ASSERT_TRUE(Add(strip, {450, 650, 100, 150}));
  EXPECT_EQ(collector_.Mode(), kCollectionTiling);
  EXPECT_EQ(collector_.Strips().size(), 1u);
  EXPECT_NE(Xml().find("<pos> 100 100 </pos>\n\t<size> 200 50 </size>"), std::string::npos);
}

TEST_F(BitmapCollectorTest, AlphaComesFromThirtyTwoBitSourcesOnly) {
  TestBitmap opaque(kBitmap24Bits, 2, 2);
  opaque.Fill(1, 2, 3);
  ASSERT_TRUE(Add(opaque, {0, 2, 0, 2}));
  collector_.FlushBitmap();
  // A source without alpha leaves no mask file.
  EXPECT_TRUE(File("i1_mask.zlm").empty());
  TestBitmap alpha(kBitmap32Bits, 2, 2);
  alpha.Fill(1, 2, 3, 128);
  alpha.SetPixel(1, 1, 1, 2, 3, 7);
  ASSERT_TRUE(Add(alpha, {10, 12, 0, 2}));
  collector_.FlushBitmap();
  // The second image is numbered 2, and the alpha of 7 at (1, 1) is the last of its four values.
  const document_test::Container mask = document_test::ReadContainer(File("i2_mask.zlm"), 4);
  EXPECT_EQ(mask.data, (std::vector<unsigned char>{128, 128, 128, 7}));
}

TEST_F(BitmapCollectorTest, AKeyedOneBitSourceAloneIsAPaletteImage) {
  TestBitmap mono(kBitmap1Bit, 8, 2, kRopSourceCopy);
  // The nonzero key is what lets the pixels stay palette indices.
  mono.SetPalette(7, {{0, 0, 0, 255}, {255, 255, 255, 255}});
  mono.SetBit(1, 0);
  ASSERT_TRUE(Add(mono, {0, 8, 0, 2}));
  EXPECT_EQ(collector_.Format(), kPixelsIndexed);
  collector_.FlushBitmap();
  EXPECT_NE(Xml().find("src=\"i1.zlb\""), std::string::npos);
  // Three palette entries of 4 bytes come first, then two rows of 8 one-byte indices, so the
  // pixels start at byte 12.
  const document_test::Container container = document_test::ReadContainer(File("i1.zlb"), 3 * 4 + 16);
  EXPECT_EQ(container.paletteEntries, 3u);
  // A transparent entry in front; the set bit is index 2.
  EXPECT_EQ(container.data[12], 1);
  EXPECT_EQ(container.data[13], 2);
}

TEST_F(BitmapCollectorTest, AStripShorterThanItsBandComposesCutAndTransparent) {
  TestBitmap full(kBitmap24Bits, 100, 100);
  full.Fill(0, 0, 255);
  TestBitmap shorter(kBitmap24Bits, 100, 99);
  shorter.Fill(255, 0, 0);
  ASSERT_TRUE(Add(full, {0, 100, 0, 100}));
  // 99 source rows over 100 destination rows give a scale of about 1.01, within 0.02 of the first
  // piece's 1.0, so this one joins as its right neighbour.
  ASSERT_TRUE(Add(shorter, {100, 200, 0, 100}));
  EXPECT_EQ(collector_.Mode(), kCollectionTiling);
  collector_.FlushBitmap();
  const document_test::Container mask = document_test::ReadContainer(File("i1_mask.zlm"), 200 * 100);
  ASSERT_EQ(mask.data.size(), 200u * 100);
  EXPECT_EQ(mask.data[99 * 200 + 50], 255);
  EXPECT_EQ(mask.data[99 * 200 + 150], 0);
  EXPECT_EQ(mask.data[98 * 200 + 150], 255);
}

TEST(RecolorMonochromePalette, PaintsBlackAndClearsWhite) {
  BitmapPalette two{{0, 0, 0, 255}, {255, 255, 255, 255}};
  RecolorMonochromePalette(two.data(), 0x123456, 2);
  // The colour is read as red, green, blue from the high byte down, and white loses its alpha
  // along with its colour.
  EXPECT_EQ(two, (BitmapPalette{{0x12, 0x34, 0x56, 255}, {0, 0, 0, 0}}));
  BitmapPalette more{{255, 255, 255, 255}, {0, 0, 0, 255}, {9, 9, 9, 255}};
  RecolorMonochromePalette(more.data(), 0xFF0000, 3);
  // Entries are matched by their colour, not their position; one that is neither black nor white
  // stays as it is.
  EXPECT_EQ(more, (BitmapPalette{{0, 0, 0, 0}, {255, 0, 0, 255}, {9, 9, 9, 255}}));
}

}  // namespace
