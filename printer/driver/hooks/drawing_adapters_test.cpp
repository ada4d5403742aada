// The adapters that read the engine's clips, paths and bitmaps for the
// drawing sink, and the routines the hooks share.
#include <gtest/gtest.h>

#include "printer/driver/hooks/bitmap_source.h"
#include "printer/driver/hooks/clip_source.h"
#include "printer/driver/hooks/hook_support.h"
#include "printer/driver/hooks/hooks_test_support.h"
#include "printer/driver/hooks/image_output.h"
#include "printer/driver/hooks/path_geometry.h"
#include "printer/driver/hooks/path_source.h"

namespace {

using hooks_test::Figure;
using hooks_test::Fix;

// An element cut down to its kind and first two values, enough to check moves and lines; further
// values of an element are not compared.
struct PathMove {
  std::int32_t kind;
  double x;
  double y;
};

std::vector<PathMove> Moves(const VectorPath& path) {
  std::vector<PathMove> moves;
  for (const PathElement& e : path.Elements()) moves.push_back({e.kind, e.values[0], e.values[1]});
  return moves;
}

// Needed by EXPECT_EQ on vectors of moves. Exact comparison of doubles works here because the
// expected coordinates are whole pixels.
bool operator==(const PathMove& a, const PathMove& b) { return a.kind == b.kind && a.x == b.x && a.y == b.y; }

// Two style units of 3 pixels make 6, so the 30-pixel line splits into gap 0-6, dash 6-12, gap
// 12-18, dash 18-24 and gap 24-30. Each dash must come out as its own move and line.
TEST(DrawingAdapters, CosmeticDashesCountThreePixelsAUnitFromTheirStartingGap) {
  ddi::EngPath path({Figure({Fix(0, 10), Fix(30, 10)}, false)});
  FLOAT_LONG style[2];
  style[0].l = 2;
  style[1].l = 2;
  LINEATTRS attributes{};
  attributes.fl = LA_STARTGAP;
  attributes.cstype = 2;
  attributes.pstyle = style;
  VectorPath out;
  EnginePathSource source(&path, 0, 0, &attributes);
  ASSERT_TRUE(source.EmitInto(out, false));
  const std::vector<PathMove> expected = {{kMoveTo, 6, 10}, {kLineTo, 12, 10}, {kMoveTo, 18, 10}, {kLineTo, 24, 10}};
  EXPECT_EQ(Moves(out), expected);

  // Without the gap the line comes first; a zero style draws nothing.
  attributes.fl = 0;
  // The source keeps the pointer to the attributes, so the changed flag counts without building a
  // new one. The same path is reused: its front can be at 0 only if the earlier dashes were
  // replaced, not added to.
  ASSERT_TRUE(source.EmitInto(out, false));
  EXPECT_EQ(Moves(out).front(), (PathMove{kMoveTo, 0, 10}));
  style[0].l = style[1].l = 0;
  EXPECT_FALSE(source.EmitInto(out, false));
}

// Three points give four elements, since closing is expected as an explicit line back to the
// start. The offsets 10 and 100 turn (5, 4) into (15, 104).
TEST(DrawingAdapters, PlainEmissionClosesFiguresAndAddsOffsets) {
  ddi::EngPath path({Figure({Fix(1, 1), Fix(5, 1), Fix(5, 4)}, true)});
  VectorPath out;
  EnginePathSource source(&path, 10, 100, nullptr);
  ASSERT_TRUE(source.EmitInto(out, false));
  const std::vector<PathMove> expected = {
      {kMoveTo, 11, 101}, {kLineTo, 15, 101}, {kLineTo, 15, 104}, {kLineTo, 11, 101}};
  EXPECT_EQ(Moves(out), expected);
}

// The inputs list left, top, right, bottom, but the expected values left, right, top, bottom. The
// corner case shares only the point (10, 5), so neither direction finds two equal edges. In the
// last case the upper two must first become 0-10 across before they match the width of the one
// below; a single downward pass before the other would leave two rectangles.
TEST(DrawingAdapters, TouchingClipRectanglesJoinButCornersDoNot) {
  const struct {
    const char* name;
    std::vector<RECTL> rects;  // left, top, right, bottom
    std::vector<EdgeRect> expected;
  } cases[] = {
      {"side by side", {{0, 0, 10, 5}, {10, 0, 20, 5}}, {{0, 20, 0, 5}}},
      {"corner only", {{0, 0, 10, 5}, {10, 5, 20, 10}}, {{0, 10, 0, 5}, {10, 20, 5, 10}}},
      {"stacked", {{0, 0, 10, 5}, {0, 5, 10, 9}}, {{0, 10, 0, 9}}},
      {"apart", {{0, 0, 10, 5}, {12, 0, 20, 5}}, {{0, 10, 0, 5}, {12, 20, 0, 5}}},
      {"row then column", {{0, 0, 5, 5}, {5, 0, 10, 5}, {0, 5, 10, 8}}, {{0, 10, 0, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ddi::EngClip clip = hooks_test::RectsClip(c.rects);
    ClipRectList rects;
    ASSERT_TRUE(CollectClipRects(&clip, rects));
    ASSERT_EQ(rects.size(), c.expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(rects[i].left, c.expected[i].left);
      EXPECT_EQ(rects[i].right, c.expected[i].right);
      EXPECT_EQ(rects[i].top, c.expected[i].top);
      EXPECT_EQ(rects[i].bottom, c.expected[i].bottom);
    }
  }
  // A null clip and a trivial one both answer false: there is no rectangle to restrict the drawing
  // to.
  ClipRectList none;
  EXPECT_FALSE(CollectClipRects(nullptr, none));
  ddi::EngClip trivial(nullptr, QRect(0, 0, 50, 50));
  EXPECT_FALSE(CollectClipRects(&trivial, none));
}

// QRegion takes x, y, width and height, so the box 10, 20, 30, 40 ends at 40 across and 60 down.
// The L shape is 20 wide on top and 10 wide below; its bounds come from the outline and cover both
// parts, 0-20 each way.
TEST(DrawingAdapters, ClipSourceTellsComplexityBoundsAndId) {
  ddi::EngClip trivial(nullptr, QRect(0, 0, 50, 50));
  ddi::EngClip box = hooks_test::RegionClip(QRegion(10, 20, 30, 40));
  ddi::EngClip ell = hooks_test::RegionClip(QRegion(0, 0, 20, 10) + QRegion(0, 10, 10, 10));
  IntEdgeRect bounds{};
  EXPECT_EQ(EngineClipSource(&trivial, 0, 0).Complexity(), kClipTrivial);
  EXPECT_FALSE(EngineClipSource(&trivial, 0, 0).Bounds(bounds));
  EXPECT_FALSE(EngineClipSource(&trivial, 0, 0).HasClipId());
  EXPECT_EQ(EngineClipSource(&box, 0, 0).Complexity(), kClipRectangle);
  ASSERT_TRUE(EngineClipSource(&box, 0, 0).Bounds(bounds));
  EXPECT_EQ(bounds, (IntEdgeRect{10, 40, 20, 60}));
  EXPECT_EQ(EngineClipSource(&box, 0, 0).ClipId(), box.iUniq);
  EXPECT_EQ(EngineClipSource(&ell, 0, 0).Complexity(), kClipComplex);
  ASSERT_TRUE(EngineClipSource(&ell, 0, 0).Bounds(bounds));
  EXPECT_EQ(bounds, (IntEdgeRect{0, 20, 0, 20}));
  EXPECT_EQ(EngineClipSource(nullptr, 0, 0).Complexity(), kClipTrivial);
}

// The entry's colour decides, not its index: black turns red at index 0, 1 or 2, and the grey
// between stays. As the background passed is white, white entries look unchanged.
TEST(DrawingAdapters, MonochromeRecolouringFollowsBlackWhicheverWayThePaletteRuns) {
  const std::uint32_t red = 0xFFFF0000, white = 0xFFFFFFFF, black = 0xFF000000;
  const struct {
    const char* name;
    ArgbPalette palette;
    ArgbPalette expected;
  } cases[] = {
      {"black first", {black, white}, {red, white}},
      {"white first", {white, black}, {white, red}},
      {"longer", {white, 0xFF808080, black}, {white, 0xFF808080, red}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ArgbPalette palette = c.palette;
    RecolourMonochrome(palette, white, red);
    EXPECT_EQ(palette, c.expected);
  }
}

// Only a closed figure of exactly four points with upright and level sides counts. A fifth point
// repeating the start is refused although it draws the same shape, and the slanted case has one
// corner 5 pixels too low.
TEST(DrawingAdapters, RectanglePathsAreRecognisedInEitherWinding) {
  const struct {
    const char* name;
    ddi::PathFigure figure;
    bool rectangle;
  } cases[] = {
      {"clockwise", Figure({Fix(10, 20), Fix(50, 20), Fix(50, 60), Fix(10, 60)}, true), true},
      {"counter-clockwise", Figure({Fix(10, 20), Fix(10, 60), Fix(50, 60), Fix(50, 20)}, true), true},
      {"fifth point", Figure({Fix(10, 20), Fix(50, 20), Fix(50, 60), Fix(10, 60), Fix(10, 20)}, true), false},
      {"open", Figure({Fix(10, 20), Fix(50, 20), Fix(50, 60), Fix(10, 60)}, false), false},
      {"slanted", Figure({Fix(10, 20), Fix(50, 25), Fix(50, 60), Fix(10, 60)}, true), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ddi::EngPath path({c.figure});
    EdgeRect rect{};
    EXPECT_EQ(IsRectanglePathObject(&path, rect), c.rectangle);
    if (c.rectangle) {
      EXPECT_EQ(rect.left, 10);
      EXPECT_EQ(rect.right, 50);
      EXPECT_EQ(rect.top, 20);
      EXPECT_EQ(rect.bottom, 60);
    }
  }
}

// The first entry is off by 2 in one value, the second by 1 in all four. The search must pass over
// the first although it is listed earlier, and must still refuse it once it stands alone, so a
// difference of 2 is already too much.
TEST(DrawingAdapters, AnImageTakesTheAltTextOfARectangleWithinTwoPixels) {
  PrinterDevice device;
  device.ImageAltRects().push_back({{102, 200, 50, 80}, GrendakBase::SharedString(u"far")});
  device.ImageAltRects().push_back({{101, 199, 51, 79}, GrendakBase::SharedString(u"near")});
  GrendakBase::SharedString text;
  ASSERT_TRUE(FindImageAltText({100, 200, 50, 80}, device, text));
  EXPECT_EQ(text.View(), u"near");
  device.ImageAltRects().erase(device.ImageAltRects().begin() + 1);
  EXPECT_FALSE(FindImageAltText({100, 200, 50, 80}, device, text));
}

TEST(DrawingAdapters, MixesBecomePatternRasterOperations) {
  // Indexed by mix minus one. Mix 7, for instance, gives 6 / 4 = 1 and 6 % 4 = 2, so 0x50 + 0x0A =
  // 0x5A.
  const std::uint8_t expected[] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                   0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  for (MIX mix = 1; mix <= 16; ++mix) EXPECT_EQ(MixToRop3(mix | (mix << 8)), expected[mix - 1]) << mix;
  // Mixes outside 1 to 16 fall back to 0xF0, which paints the pattern as it is.
  EXPECT_EQ(MixToRop3(0), 0xF0);
  EXPECT_EQ(MixToRop3(17), 0xF0);
  EXPECT_EQ(AdjustRopColour(0x00, 0xFF123456), kOpaqueBlack);
  // Inverting touches the three colour bytes only: 0x123456 becomes 0xEDCBA9 and the alpha stays
  // 0xFF.
  EXPECT_EQ(AdjustRopColour(0x0F, 0xFF123456), 0xFFEDCBA9u);
  EXPECT_EQ(AdjustRopColour(0xFF, 0xFF123456), kOpaqueWhite);
  EXPECT_EQ(AdjustRopColour(0xF0, 0xFF123456), 0xFF123456u);
  std::uint32_t colour = 0;
  BRUSHOBJ pattern{kPatternBrush, nullptr, 0};
  BRUSHOBJ solid{0x00123456, nullptr, 0};
  EXPECT_FALSE(BrushColour(&pattern, colour));
  ASSERT_TRUE(BrushColour(&solid, colour));
  EXPECT_EQ(colour, 0xFF123456u);
  ASSERT_TRUE(BrushColour(nullptr, colour));
  EXPECT_EQ(colour, kOpaqueBlack);
}

// A set bit picks palette entry 1, red, stored as 0, 0, 255; a clear bit picks blue, stored as
// 255, 0, 0. Three pixels take 9 bytes, so each row ends in 3 bytes of padding.
TEST(DrawingAdapters, PixelsOfEveryConvertedFormatBecomeBlueGreenRedRows) {
  hooks_test::SourceBitmap mono(3, 2, {"#..", ".#."});
  const ArgbPalette palette{0xFF0000FF, 0xFFFF0000};  // blue, red
  std::vector<unsigned char> rows;
  ASSERT_TRUE(ConvertTo24Bit(mono.Surface(), 0, 0, 3, 2, palette, rows));
  const std::vector<unsigned char> expected = {0,   0, 255, 255, 0, 0,   255, 0, 0, 0, 0, 0,
                                               255, 0, 0,   0,   0, 255, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(rows, expected);
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, 0x112233);
  image.setPixel(1, 0, 0x445566);
  hooks_test::SourceBitmap colour(image);
  // Starting at x = 1 takes the second pixel alone, and the palette can be empty because 32-bit
  // pixels carry their own colours. The 4 bytes also show that the earlier rows were replaced.
  ASSERT_TRUE(ConvertTo24Bit(colour.Surface(), 1, 0, 1, 1, {}, rows));
  EXPECT_EQ(rows, (std::vector<unsigned char>{0x66, 0x55, 0x44, 0}));
  // Only the format number changes; that alone must make the conversion refuse.
  colour.Surface()->iBitmapFormat = BMF_16BPP;
  EXPECT_FALSE(ConvertTo24Bit(colour.Surface(), 0, 0, 1, 1, {}, rows));
}

// Under 0x88 the palette decides, so red instead of white rules the mask out. 0xB8 paints the
// brush where the source is 0 and keeps the destination where it is 1; the source merely selects,
// so its palette does not matter.
TEST(DrawingAdapters, OnlyBlackAndWhiteOneBitSourcesAreMonochromeMasks) {
  hooks_test::SourceBitmap mono(8, 1, {"#......."});
  ddi::EngXlate blackWhite({0x000000, 0xFFFFFF});
  ddi::EngXlate coloured({0x000000, 0xFF0000});
  EXPECT_TRUE(EngineBitmapSource(mono.Surface(), &blackWhite, 0x88, 0).IsMonochromeMask());
  EXPECT_FALSE(EngineBitmapSource(mono.Surface(), &coloured, 0x88, 0).IsMonochromeMask());
  EXPECT_TRUE(EngineBitmapSource(mono.Surface(), &coloured, 0xB8, 0).IsMonochromeMask());
  PaletteMap cache;
  EngineBitmapSource source(mono.Surface(), &coloured, 0xCC, 0);
  const BitmapPalette* palette = source.Palette(cache, false);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ((*palette)[1], (PaletteEntry{255, 0, 0, 255}));
  // The palette is filed under the translation's iUniq, where a later source with the same
  // translation can find it.
  EXPECT_EQ(cache.count(coloured.iUniq), 1u);
}

// What counts is whether a winding fill covers the same area as an alternate one. The square's
// extra point (0, 5) lies on its left edge and crosses nothing, while the star's middle is wound
// twice. At (15, 15) the frame's opposite directions cancel to 0, a hole under both rules; the
// stacked squares add up to 2, filled by winding but empty by alternate.
TEST(DrawingAdapters, WindingFillsAreSafeUnlessTheOutlineCrossesItselfOrNestsAlike) {
  ddi::EngPath square({Figure({Fix(0, 0), Fix(10, 0), Fix(10, 10), Fix(0, 10), Fix(0, 5)}, true)});
  ddi::EngPath star({Figure({Fix(50, 0), Fix(80, 90), Fix(0, 35), Fix(100, 35), Fix(20, 90)}, true)});
  const ddi::PathFigure outer = Figure({Fix(0, 0), Fix(30, 0), Fix(30, 30), Fix(0, 30)}, true);
  ddi::EngPath frame({outer, Figure({Fix(10, 10), Fix(10, 20), Fix(20, 20), Fix(20, 10)}, true)});
  ddi::EngPath stacked({outer, Figure({Fix(10, 10), Fix(20, 10), Fix(20, 20), Fix(10, 20)}, true)});
  EXPECT_TRUE(IsWindingFillSafe(&square));
  EXPECT_FALSE(IsWindingFillSafe(&star));
  EXPECT_TRUE(IsWindingFillSafe(&frame));
  EXPECT_FALSE(IsWindingFillSafe(&stacked));
}

}  // namespace
