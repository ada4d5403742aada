/*
 * Checks what stored pictures put on a canvas by reading pixels back: stretched and cropped
 * drawing, the fallbacks for pictures that did not load, tiling inside a clip, and the transparent
 * colour of built-in pictures. Each test takes its objects from a store of its own and draws them
 * into a TestCanvas. The drawing calls answer FALSE when the picture or its fallback was drawn and
 * TRUE when neither could be.
 */
#include <gtest/gtest.h>

#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

class URLObjectDrawTest : public testing::Test {
 protected:
  SourceResources resources_;
  TestStoreHost host_;
  pl::ScratchFolder folder_;
  // Members are built in this order and destroyed in reverse, so the store comes last: its
  // constructor looks up bitmap resources and its destructor may call the host.
  CorvelURLObjectStore store_;
};

TEST_F(URLObjectDrawTest, PicturesDrawStretchedAndBrokenOnesShowTheirFallback) {
  WritePng(folder_, "tile.png", 10, 10, Qt::blue, Qt::yellow);
  StoredURLObject* picture = store_.ResolveAndGet(FileURL(folder_ / "p.htm"), CString(), u"tile.png");
  TestCanvas canvas(100, 60);
  // The tile is blue with a yellow top left quarter of 5 x 5. Stretched from 10 to 20 pixels, the
  // quarter covers 0 to 9 both ways, so (2, 2) is yellow, (15, 15) blue and (25, 5) untouched.
  EXPECT_FALSE(picture->Draw(&canvas.dc, RECT{0, 0, 20, 20}, RECT{0, 0, -1, -1}, FALSE)) << "no placeholder";
  EXPECT_EQ(canvas.At(2, 2), kYellow);
  EXPECT_EQ(canvas.At(15, 15), kBlue);
  EXPECT_EQ(canvas.At(25, 5), kWhite);
  // The part src of the picture only: its blue right half.
  EXPECT_FALSE(picture->DrawPart(&canvas.dc, RECT{5, 0, 10, 10}, RECT{30, 0, 40, 10}));
  EXPECT_EQ(canvas.At(31, 1), kBlue);

  StoredURLObject* broken = store_.ResolveAndGet(FileURL(folder_ / "p.htm"), CString(), u"none.png");
  EXPECT_FALSE(broken->Draw(&canvas.dc, RECT{50, 0, 82, 32}, RECT{0, 0, 32, 32}, FALSE));
  ImageData& fallback = FallbackPicture(kBrokenPicture);
  ASSERT_TRUE(fallback.IsValid());
  SIZE size;
  fallback.GetSize(&size);
  EXPECT_EQ(size.cx, 32);
  // The frame of the broken picture is black.
  EXPECT_EQ(canvas.At(50 + 4, 16), RGB(0, 0, 0));
  // The small variant draws the small broken picture at its own size.
  ImageData& small = FallbackPicture(kBrokenPictureSmall);
  ASSERT_TRUE(small.IsValid());
  SIZE smallSize;
  small.GetSize(&smallSize);
  TestCanvas other(100, 60);
  EXPECT_FALSE(broken->DrawWithSmallFallback(&other.dc, RECT{0, 0, smallSize.cx, smallSize.cy},
                                             RECT{0, 0, smallSize.cx, smallSize.cy}, FALSE));
  // The large fallback was drawn at x = 50 of the first canvas, hence the offset below.
  int differing = 0;
  for (int y = 0; y < smallSize.cy; ++y)
    for (int x = 0; x < smallSize.cx; ++x) differing += other.At(x, y) != canvas.At(50 + x, y);
  EXPECT_GT(differing, 0) << "another picture than the large fallback";

  // A picture that cannot be drawn at all shows the crossed grey box.
  StoredURLObject* plain = store_.ResolveAndGet(FileURL(folder_ / "p.htm"), CString(), u"none.png");
  // The source starts at 40, 40 while the fallback is 32 x 32, so no pixel of it can be drawn.
  EXPECT_TRUE(plain->Draw(&canvas.dc, RECT{0, 30, 30, 60}, RECT{40, 40, 50, 50}, FALSE))
      << "the source lies outside the fallback";
  const RECT dest{0, 30, 30, 60}, outside{40, 40, 50, 50};
  EXPECT_EQ(plain->Draw(static_cast<CDC*>(&canvas.dc), &dest, &outside, TRUE), 1)
      << "the controls' plain-DC form answers the same";
  EXPECT_EQ(canvas.At(20, 35), RGB(192, 192, 192));
  EXPECT_EQ(canvas.At(0, 45), RGB(0, 0, 0));
}

// Each case tiles dst inside clip; every pixel is checked against the
// tile's colour at that phase, or white outside the tiled part.
TEST_F(URLObjectDrawTest, TilingRepeatsFromTheCornerInsideTheClipAlsoFromAnEnlargedTile) {
  WritePng(folder_, "tile.png", 10, 10, Qt::blue, Qt::yellow);
  StoredURLObject* picture = store_.ResolveAndGet(FileURL(folder_ / "p.htm"), CString(), u"tile.png");
  struct Case {
    RECT dst, clip;
    BOOL repeatX, repeatY;
    RECT tiled;  // where the picture lands
  } cases[] = {
      {{3, 4, 53, 34}, {0, 0, 200, 100}, TRUE, TRUE, {3, 4, 53, 34}},       // 5 x 3 tiles, from the picture
      {{3, 4, 193, 94}, {0, 0, 200, 100}, TRUE, TRUE, {3, 4, 193, 94}},     // enlarged first
      {{3, 4, 193, 94}, {20, 15, 150, 70}, TRUE, TRUE, {20, 15, 150, 70}},  // clipped: the phase holds
      {{3, 4, 193, 94}, {0, 0, 200, 100}, TRUE, FALSE, {3, 4, 193, 14}},    // one row
      {{3, 4, 193, 94}, {0, 0, 200, 100}, FALSE, TRUE, {3, 4, 13, 94}},     // one column
  };
  for (const Case& c : cases) {
    TestCanvas canvas(200, 100);
    EXPECT_FALSE(picture->DrawTiled(&canvas.dc, c.dst, c.clip, c.repeatX, c.repeatY)) << "something was tiled";
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        const bool inside = x >= c.tiled.left && x < c.tiled.right && y >= c.tiled.top && y < c.tiled.bottom;
        // The phase counts from dst, not from the clip: at the left edge 20 of the third case (20
        // - 3) % 10 is 7, so drawing starts in the tile's blue half. Negative remainders left of
        // dst do not matter, since inside is tested first.
        const bool quarter = (x - c.dst.left) % 10 < 5 && (y - c.dst.top) % 10 < 5;
        const COLORREF expected = !inside ? kWhite : quarter ? kYellow : kBlue;
        if (canvas.At(x, y) != expected) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.dst.right << " x " << c.dst.bottom << " clip " << c.clip.left;
  }
  TestCanvas canvas(20, 20);
  // dst ends where the clip begins, and right and bottom edges are exclusive, so the two share no
  // pixel.
  EXPECT_TRUE(picture->DrawTiled(&canvas.dc, RECT{0, 0, 10, 10}, RECT{10, 10, 20, 20}, TRUE, TRUE))
      << "nothing to tile outside the clip";
  EXPECT_TRUE(picture->DrawTiledWithSmallFallback(&canvas.dc, RECT{0, 0, 10, 10}, RECT{10, 10, 20, 20}, TRUE, TRUE));
  EXPECT_EQ(picture->GetSize().cx, 10) << "the picture keeps its size after an enlarged tiling";
}

TEST_F(URLObjectDrawTest, BuiltInPicturesDrawThroughTheirTransparentColour) {
  // 6102 is among the pictures made with the store, so this adds a second reference, and the
  // Release below does not end the object.
  StoredURLObject* marker = store_.GetResourceImage(6102, 0x0000FF);
  ASSERT_NE(marker, nullptr);
  TestCanvas canvas(40, 40);
  RECT all{0, 0, 40, 40};
  // Green is neither the key colour nor the frame's, so green at the corner is the background
  // showing through.
  canvas.dc.FillSolidRect(&all, RGB(0, 128, 0));
  EXPECT_FALSE(marker->DrawPart(&canvas.dc, RECT{0, 0, 18, 18}, RECT{0, 0, 18, 18}));
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 128, 0)) << "the red corner is transparent";
  EXPECT_EQ(canvas.At(1, 9), RGB(0, 0, 0)) << "the frame";
  marker->Release();
}

}  // namespace
