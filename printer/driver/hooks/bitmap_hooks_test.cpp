// Block transfers through the hooks: solid rectangles, images written once,
// and what the engine draws captured from the raster surface.
#include <gtest/gtest.h>
#include <zlib.h>

#include "printer/driver/hooks/drawing_hooks.h"
#include "printer/driver/hooks/hooks_test_support.h"
#include "printer/driver/hooks/image_output.h"
#include "printer/driver/hooks/monochrome_mask.h"

namespace {

using hooks_test::Count;

// Puts the same operation in the foreground and background bytes, as a call without a mask has it:
// 0xF0 becomes 0xF0F0.
ROP4 Rop4(std::uint8_t rop3) { return rop3 | (rop3 << 8); }

// A picture of distinct colours, as the engine hands a 32-bit source.
QImage ColourPicture(int width, int height) {
  // The steps of 10 and 20 keep every pixel distinct within a byte for the 20 by 10 pictures used
  // here, whose last pixel is (190, 180, 100). The first pixel is 0x000064, which the copy test
  // looks for.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 10, y * 20, 100));
  return image;
}

// Gives each test a fresh device and page, so counts of shapes and images in the XML start from
// nothing.
class BitmapHooksTest : public ::testing::Test {
 protected:
  // Takes the target by value because the hook wants a pointer to a writable rectangle. Without a
  // clip it passes one over 400 by 300 with no region, and a source is read from its origin.
  BOOL Blt(RECTL target, std::uint8_t rop, BRUSHOBJ* brush, CLIPOBJ* clip = nullptr, SURFOBJ* source = nullptr,
           XLATEOBJ* translation = nullptr) {
    ddi::EngClip trivial(nullptr, QRect(0, 0, 400, 300));
    POINTL from{0, 0};
    return DrvBitBlt(page_.Surface(), source, nullptr, clip ? clip : &trivial, translation, &target,
                     source ? &from : nullptr, nullptr, brush, nullptr, Rop4(rop));
  }
  // The raster surface's pixel, 0xRRGGBB.
  std::uint32_t SurfacePixel(int x, int y) {
    // Rows are found through lDelta, the surface's own signed step. Pixels are three bytes, blue
    // first, hence the reversed order when they are put together.
    const auto* row = static_cast<const unsigned char*>(page_.Surface()->pvScan0) + y * page_.Surface()->lDelta;
    return row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
  }

  hooks_test::HookDevice page_;
};

TEST_F(BitmapHooksTest, AWhitePatternCopyInARectangleClipIsOneRectangle) {
  BRUSHOBJ white{0xFFFFFF, nullptr, 0};
  // The region covers 50 to 150 and the target 0 to 100, so what is left is 50 to 100: position 50
  // 50 and size 50 50 in the XML.
  ddi::EngClip box = hooks_test::RegionClip(QRegion(50, 50, 100, 100));
  ASSERT_TRUE(Blt({0, 0, 100, 100}, 0xF0, &white, &box));
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<shape"), 1) << xml;
  EXPECT_NE(xml.find("<solidfill color=\"FFFFFFFF\" />\n<rect> 50 50  50 50 </rect>"), std::string::npos) << xml;
}

TEST_F(BitmapHooksTest, AComplexClipInsideTheTargetIsOneFilledOutline) {
  BRUSHOBJ blue{0x0000FF, nullptr, 0};
  // The two parts join into an L spanning 10 to 50 both ways. It lies inside the target, which is
  // the condition for filling the clip's outline instead of rectangles.
  ddi::EngClip ell = hooks_test::RegionClip(QRegion(10, 10, 40, 10) + QRegion(10, 20, 10, 30));
  ASSERT_TRUE(Blt({0, 0, 100, 100}, 0xF0, &blue, &ell));
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<shape"), 1) << xml;
  EXPECT_EQ(Count(xml, "<rect>"), 0) << xml;
  EXPECT_NE(xml.find("<solidfill color=\"FF0000FF\" />\n<moveto>"), std::string::npos) << xml;
}

TEST_F(BitmapHooksTest, SolidRasterOperationsFillInTheirColours) {
  BRUSHOBJ brush{0x123456, nullptr, 0};
  // The inverted brush turns 0x123456 into 0xEDCBA9. The last case is a source copy given no
  // source, which has to fall back to the brush colour.
  const struct {
    std::uint8_t rop;
    BRUSHOBJ* brush;
    const char* colour;
  } cases[] = {{0x00, nullptr, "FF000000"},
               {0x0F, &brush, "FFEDCBA9"},
               {0xF0, &brush, "FF123456"},
               {0xFF, &brush, "FFFFFFFF"},
               {0xCC, &brush, "FF123456"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    // A page of its own for each case keeps the output of an earlier one from satisfying the
    // search.
    hooks_test::HookDevice page;
    ddi::EngClip trivial(nullptr, QRect(0, 0, 400, 300));
    RECTL target{5, 6, 25, 16};
    ASSERT_TRUE(DrvBitBlt(page.Surface(), nullptr, nullptr, &trivial, nullptr, &target, nullptr, nullptr, c.brush,
                          nullptr, Rop4(c.rop)));
    const std::string xml = page.Xml();
    EXPECT_NE(xml.find(std::string("<solidfill color=\"") + c.colour + "\" />\n<rect> 5 6  20 10 </rect>"),
              std::string::npos)
        << xml;
  }
}

TEST_F(BitmapHooksTest, AnInversionIsDrawnByTheEngineAndCaptured) {
  // 0x55 inverts the destination and has no case of its own in DrvBitBlt, so it takes the default
  // route. The blank surface is white, so the target turns black while (5,5), outside it, stays
  // white.
  ASSERT_TRUE(Blt({10, 10, 30, 20}, 0x55, nullptr));
  EXPECT_EQ(SurfacePixel(15, 15), 0x000000u);
  EXPECT_EQ(SurfacePixel(5, 5), 0xFFFFFFu);
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<image"), 1) << xml;
  EXPECT_NE(xml.find("<pos> 10 10 </pos>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<size> 20 10 </size>"), std::string::npos) << xml;
  EXPECT_EQ(Count(xml, "<shape"), 0) << xml;
}

TEST_F(BitmapHooksTest, AOneBitMaskPaintsBlackInTheBrushAndKeysWhite) {
  const std::uint32_t black = 0xFF000000, white = 0xFFFFFFFF;
  // Black takes the brush colour and white becomes the key, in whichever order the palette holds
  // them. A white brush needs a different key: 0x00FFFFFF would differ from it in the top byte
  // alone, and that byte is lost in 24-bit pixels.
  const struct {
    const char* name;
    ArgbPalette palette;
    std::uint32_t brush;
    ArgbPalette expected;
    std::uint32_t key;
  } cases[] = {
      {"red brush", {black, white}, 0xFFFF0000, {0xFFFF0000, 0x00FFFFFF}, 0x00FFFFFF},
      {"white first", {white, black}, 0xFF00FF00, {0x00FFFFFF, 0xFF00FF00}, 0x00FFFFFF},
      {"white brush", {black, white}, white, {white, 0x00000000}, 0x00000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The function rewrites its argument, so it works on a copy and the table stays as written.
    ArgbPalette palette = c.palette;
    EXPECT_EQ(MonochromeMaskPalette(palette, c.brush), c.key);
    EXPECT_EQ(palette, c.expected);
  }

  hooks_test::SourceBitmap mask(8, 2, {"##......", "..##...."});
  ddi::EngXlate blackWhite({0x000000, 0xFFFFFF});
  BRUSHOBJ red{0xFF0000, nullptr, 0};
  // The palette is pure black and white, so the AND goes out as a mask image.
  ASSERT_TRUE(Blt({40, 40, 48, 42}, 0x88, &red, nullptr, mask.Surface(), &blackWhite));
  EXPECT_TRUE(page_.Device().eraseNeeded);
  // Blue is neither black nor white, so the same bits now go through the engine and a capture.
  ddi::EngXlate coloured({0x0000FF, 0xFFFFFF});
  // Cleared so that the next check speaks for the second call and not for the mask before it.
  page_.Device().eraseNeeded = false;
  page_.Device().documentStarted = false;
  ASSERT_TRUE(Blt({60, 40, 68, 42}, 0x88, &red, nullptr, mask.Surface(), &coloured));
  EXPECT_TRUE(page_.Device().eraseNeeded);
  const std::string xml = page_.Xml();
  // One image from each route: the mask and the captured area.
  EXPECT_EQ(Count(xml, "<image"), 2) << xml;
}

TEST_F(BitmapHooksTest, AMaskWrittenByTheHookIsTransparentWhereItsKeyIs) {
  // Set bits index the palette's black.
  hooks_test::SourceBitmap mask(4, 1, {"#.#."});
  ArgbPalette palette{0xFFFFFFFF, 0xFF000000};
  const std::uint32_t key = MonochromeMaskPalette(palette, 0xFF0000FF);
  // Calls the writer directly with a key, so the test does not depend on whether the sink accepts
  // the bitmap.
  ASSERT_TRUE(WriteAndPlace(page_.Device(), mask.Surface(), palette, 0, 0, 4, 1, nullptr,
                            RectanglePlacement(10, 20, 4, 1), key));
  const std::string xml = page_.Xml();
  EXPECT_NE(xml.find("<image src=\"i1.jpg\" >\n<pos> 10 20 </pos>\n<size> 4 1 </size>"), std::string::npos) << xml;
  // The container's 20-byte header, then the alpha of a row repeated to
  // two rows, as one-row images are written.
  const std::string plane = page_.File("i1_mask.zlm");
  ASSERT_GT(plane.size(), 20u);
  // Four pixels in each of two rows make 8 bytes. uncompress reports an error if the data needs
  // more room, so a larger plane would fail the test as well.
  uLongf size = 8;
  std::vector<unsigned char> alpha(size);
  ASSERT_EQ(uncompress(alpha.data(), &size, reinterpret_cast<const Bytef*>(plane.data() + 20), plane.size() - 20),
            Z_OK);
  // Set bits pick entry 1, the black that became the brush, and are opaque at 255; clear bits pick
  // the white that became the key and are 0.
  EXPECT_EQ(alpha, (std::vector<unsigned char>{255, 0, 255, 0, 255, 0, 255, 0}));
}

TEST_F(BitmapHooksTest, AMirroredStretchKeepsItsAbsoluteSize) {
  hooks_test::SourceBitmap picture(ColourPicture(20, 10));
  ddi::EngXlate trivial({});
  ddi::EngClip all(nullptr, QRect(0, 0, 400, 300));
  // Left is greater than right, which mirrors the picture. The page must show the lower edge, 100,
  // as the position and a positive width of 100.
  RECTL target{200, 10, 100, 60}, from{0, 0, 20, 10};
  ASSERT_TRUE(DrvStretchBlt(page_.Surface(), picture.Surface(), nullptr, &all, &trivial, nullptr, nullptr, &target,
                            &from, nullptr, COLORONCOLOR));
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<image"), 1) << xml;
  EXPECT_NE(xml.find("<pos> 100 10 </pos>\n<size> 100 50 </size>"), std::string::npos) << xml;
}

TEST_F(BitmapHooksTest, AQuarterTurnParallelogramIsAMatrixScaledToTheTarget) {
  hooks_test::SourceBitmap picture(ColourPicture(20, 10));
  ddi::EngXlate trivial({});
  ddi::EngClip all(nullptr, QRect(0, 0, 400, 300));
  RECTL from{0, 0, 20, 10};
  // The corners stand for the source's top left, top right and bottom left. The top edge runs 20
  // down for 20 source pixels and the left edge 10 leftwards for 10, giving 0 1 -1 0; the second
  // set doubles both edges and so the matrix.
  POINTFIX turn[3] = {hooks_test::Fix(100, 100), hooks_test::Fix(100, 120), hooks_test::Fix(90, 100)};
  POINTFIX twice[3] = {hooks_test::Fix(200, 100), hooks_test::Fix(200, 140), hooks_test::Fix(180, 100)};
  ASSERT_TRUE(DrvPlgBlt(page_.Surface(), picture.Surface(), nullptr, &all, &trivial, nullptr, nullptr, turn, &from,
                        nullptr, COLORONCOLOR));
  ASSERT_TRUE(DrvPlgBlt(page_.Surface(), picture.Surface(), nullptr, &all, &trivial, nullptr, nullptr, twice, &from,
                        nullptr, COLORONCOLOR));
  const std::string xml = page_.Xml();
  EXPECT_NE(xml.find("<pos> 100 100 </pos>\n<matrix> 0 1 -1 0 0 0 </matrix>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<pos> 200 100 </pos>\n<matrix> 0 2 -2 0 0 0 </matrix>"), std::string::npos) << xml;
  // The same picture is written once.
  EXPECT_EQ(Count(xml, "src=\"i1.jpg\""), 2) << xml;
}

TEST_F(BitmapHooksTest, ATransparentTransferIsCapturedFromTheRasterSurface) {
  QImage image = ColourPicture(20, 10);
  image.fill(qRgb(255, 0, 255));
  // The one pixel that differs from the transparent colour. With the target at (30,40) it lands on
  // (33,43), and 200 is 0xC8 in the blue byte.
  image.setPixel(3, 3, qRgb(0, 0, 200));
  hooks_test::SourceBitmap picture(image);
  ddi::EngXlate trivial({});
  ddi::EngClip all(nullptr, QRect(0, 0, 400, 300));
  RECTL target{30, 40, 50, 50}, from{0, 0, 20, 10};
  // Magenta has equal red and blue, so the key reads the same in either byte order.
  ASSERT_TRUE(DrvTransparentBlt(page_.Surface(), picture.Surface(), &all, &trivial, &target, &from, 0xFF00FF, 0));
  EXPECT_EQ(SurfacePixel(33, 43), 0x0000C8u);
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<image"), 1) << xml;
  EXPECT_NE(xml.find("<pos> 30 40 </pos>\n<size> 20 10 </size>"), std::string::npos) << xml;
}

TEST_F(BitmapHooksTest, ABlendIsCapturedFromTheRasterSurface) {
  hooks_test::SourceBitmap picture(ColourPicture(20, 10));
  ddi::EngXlate trivial({});
  ddi::EngClip all(nullptr, QRect(0, 0, 400, 300));
  RECTL target{200, 200, 240, 220}, from{0, 0, 20, 10};
  // A constant alpha of 128, about half, with no alpha taken from the pixels. The target is twice
  // the source's size, so the engine stretches as well as blends.
  BLENDOBJ half{{AC_SRC_OVER, 0, 128, 0}};
  ASSERT_TRUE(DrvAlphaBlend(page_.Surface(), picture.Surface(), &all, &trivial, &target, &from, &half));
  // The engine has drawn on the surface, and the device has to know that it is no longer blank.
  EXPECT_TRUE(page_.Device().eraseNeeded);
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<image"), 1) << xml;
  EXPECT_NE(xml.find("<pos> 200 200 </pos>\n<size> 40 20 </size>"), std::string::npos) << xml;
}

TEST_F(BitmapHooksTest, CopiesAreOfferedWholeAndCalledBackCopiesPassThrough) {
  hooks_test::SourceBitmap picture(ColourPicture(20, 10));
  ddi::EngXlate trivial({});
  ddi::EngClip all(nullptr, QRect(0, 0, 400, 300));
  RECTL target{60, 70, 80, 80};
  POINTL from{0, 0};
  ASSERT_TRUE(DrvCopyBits(page_.Surface(), picture.Surface(), &all, &trivial, &target, &from));
  // Imitates a copy that the engine sends back to the hook while it is drawing.
  page_.Device().engineDepth = 1;
  RECTL again{160, 70, 180, 80};
  ASSERT_TRUE(DrvCopyBits(page_.Surface(), picture.Surface(), &all, &trivial, &again, &from));
  page_.Device().engineDepth = 0;
  // The nested copy reached the surface, where the picture's first pixel shows at the target's
  // corner, while the image count below stays at one.
  EXPECT_EQ(SurfacePixel(160, 70), 0x000064u);
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<image"), 1) << xml;
  EXPECT_NE(xml.find("<pos> 60 70 </pos>\n<size> 20 10 </size>"), std::string::npos) << xml;
}

}  // namespace
