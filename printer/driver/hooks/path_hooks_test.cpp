// Lines and fills through the hooks into the page description.
#include <gtest/gtest.h>

#include "printer/driver/hooks/drawing_hooks.h"
#include "printer/driver/hooks/hooks_test_support.h"

namespace {

using hooks_test::Count;
using hooks_test::Figure;
using hooks_test::Fix;

// A MIX holds the foreground operation in its low byte and the background one in the next, so
// R2_COPYPEN (13) becomes 0x0D0D.
MIX Mix(int rop2) { return static_cast<MIX>(rop2 | (rop2 << 8)); }

// Gives each test its own page and solid brush. Stroke and Fill wrap the figures in engine objects
// and call the hook directly, with a trivial 400 by 300 clip unless the test passes its own.
class PathHooksTest : public ::testing::Test {
 protected:
  PathHooksTest() : brush_(CreateSolidBrush(RGB(0x20, 0x40, 0x60))) {}
  ~PathHooksTest() override { DeleteObject(brush_); }

  BOOL Stroke(std::vector<ddi::PathFigure> figures, LINEATTRS attributes, CLIPOBJ* clip = nullptr) {
    ddi::EngPath path(std::move(figures));
    ddi::EngClip trivial(nullptr, QRect(0, 0, 400, 300));
    ddi::EngBrush brush(brush_);
    ddi::EngXform identity;
    return DrvStrokePath(page_.Surface(), &path, clip ? clip : &trivial, &identity, &brush, nullptr, &attributes,
                         Mix(R2_COPYPEN));
  }
  BOOL Fill(std::vector<ddi::PathFigure> figures, int rop2 = R2_COPYPEN, FLONG options = FP_ALTERNATEMODE,
            CLIPOBJ* clip = nullptr) {
    ddi::EngPath path(std::move(figures));
    ddi::EngClip trivial(nullptr, QRect(0, 0, 400, 300));
    ddi::EngBrush brush(brush_);
    return DrvFillPath(page_.Surface(), &path, clip ? clip : &trivial, &brush, nullptr, Mix(rop2), options);
  }
  // The default butt cap lets single open lines take the segment route; a round cap forces the
  // path route.
  static LINEATTRS Pen(float width, ULONG cap = ENDCAP_BUTT) {
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC;
    la.iEndCap = cap;
    la.elWidth.e = width;
    return la;
  }
  // A five-pointed star drawn in one stroke: its centre has winding 2, so a winding fill covers it
  // and an even-odd fill leaves it open.
  static ddi::PathFigure Star() {
    return Figure({Fix(50, 0), Fix(80, 90), Fix(0, 35), Fix(100, 35), Fix(20, 90)}, true);
  }

  hooks_test::HookDevice page_;
  HBRUSH brush_;
};

// Widths 30 and 20 lie on either side of the limit of 25. The thick line at y = 100 reaches 15
// pixels each way, giving a top of 85 and a height of 30.
TEST_F(PathHooksTest, ThickRulesBecomeRectanglesAndThinnerOnesLines) {
  ASSERT_TRUE(Stroke({Figure({Fix(0, 100), Fix(100, 100)}, false)}, Pen(30)));
  ASSERT_TRUE(Stroke({Figure({Fix(0, 200), Fix(100, 200)}, false)}, Pen(20)));
  const std::string xml = page_.Xml();
  EXPECT_NE(xml.find("<solidfill color=\"FF204060\" />\n<rect> 0 85  100 30 </rect>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<solidstroke width=\"20\"  color=\"FF204060\" />\n<moveto> 0 200 </moveto>\n"
                     "<lineto> 100 200 </lineto>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(Count(xml, "<shape"), 2);
}

// Length 2 times 1.1 is 2.2, below the width of 10, so length and width change places. The second
// dot runs right to left, which reverses its turned line: it starts at y = 55 and ends at 45.
TEST_F(PathHooksTest, ADotShorterThanThePenIsALineAcrossItsMiddle) {
  ASSERT_TRUE(Stroke({Figure({Fix(50, 50), Fix(52, 50)}, false)}, Pen(10)));
  ASSERT_TRUE(Stroke({Figure({Fix(152, 50), Fix(150, 50)}, false)}, Pen(10)));
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<solidstroke width=\"2\""), 2) << xml;
  EXPECT_NE(xml.find("<moveto> 51 45 </moveto>\n<lineto> 51 55 </lineto>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<moveto> 151 55 </moveto>\n<lineto> 151 45 </lineto>"), std::string::npos) << xml;
}

TEST_F(PathHooksTest, ADashedRectangleIsOnePathOfDashes) {
  FLOAT_LONG style[2];
  style[0].l = style[1].l = 3;
  LINEATTRS la{};
  la.iEndCap = ENDCAP_ROUND;
  la.elWidth.l = 1;
  la.cstype = 2;
  la.pstyle = style;
  // The corners lie 60, 90 and 150 pixels along the outline. Dashes start every 18 pixels, so
  // those at 54 to 63 and 144 to 153 bend around a corner and need a second moveto each: 10 dashes
  // give 12.
  ASSERT_TRUE(Stroke({Figure({Fix(10, 10), Fix(70, 10), Fix(70, 40), Fix(10, 40)}, true)}, la));
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<shape"), 1) << xml;
  // 180 pixels of outline in dashes of 9 pixels every 18, two of them
  // broken at a corner.
  EXPECT_EQ(Count(xml, "<moveto>"), 12) << xml;
  EXPECT_NE(xml.find("<moveto> 10 10 </moveto>\n<lineto> 19 10 </lineto>\n<moveto> 28 10 </moveto>"), std::string::npos)
      << xml;
}

// The erase flag serves as the sign that the engine was reached. With the document not started the
// fill still succeeds, but the flag stays clear.
TEST_F(PathHooksTest, LeavingTheDestinationDrawsNothingButStillReachesTheEngine) {
  const auto square = Figure({Fix(10, 10), Fix(50, 10), Fix(50, 50), Fix(10, 50)}, true);
  ASSERT_TRUE(Fill({square}, R2_NOP));
  EXPECT_TRUE(page_.Device().eraseNeeded);
  page_.Device().eraseNeeded = false;
  page_.Device().documentStarted = false;
  ASSERT_TRUE(Fill({square}, R2_NOP));
  EXPECT_FALSE(page_.Device().eraseNeeded);
  EXPECT_EQ(Count(page_.Xml(), "<shape"), 0);
}

// The refusal comes before any engine call, so the depth must still be 0. The same star is
// accepted as an even-odd fill, and the single shape shows that the refused call recorded nothing.
TEST_F(PathHooksTest, AWindingStarIsRefusedAndAnAlternateOneDrawn) {
  EXPECT_FALSE(Fill({Star()}, R2_COPYPEN, FP_WINDINGMODE));
  EXPECT_EQ(page_.Device().engineDepth, 0);
  ASSERT_TRUE(Fill({Star()}, R2_COPYPEN, FP_ALTERNATEMODE));
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<shape"), 1) << xml;
  EXPECT_NE(xml.find("<moveto> 50 0 </moveto>"), std::string::npos) << xml;
}

TEST_F(PathHooksTest, ARectangleClipCutsTheOutlineWhileARegionMasksIt) {
  const auto triangle = Figure({Fix(0, 0), Fix(100, 0), Fix(0, 100)}, true);
  // The region is given as position and size, so it spans 10 to 50. Its far corner (50,50) just
  // touches the slanted side, where x + y = 100, so the triangle cuts nothing off.
  ddi::EngClip box = hooks_test::RegionClip(QRegion(10, 10, 40, 40));
  ASSERT_TRUE(Fill({triangle}, R2_COPYPEN, FP_ALTERNATEMODE, &box));
  std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<mask"), 0) << xml;
  EXPECT_EQ(Count(xml, "<shape"), 1) << xml;
  // The triangle covers the whole clip: the outline left is its rectangle.
  EXPECT_NE(xml.find("<solidfill color=\"FF204060\" />\n<rect> 10 10  40 40 </rect>"), std::string::npos) << xml;

  // The L-shaped region is a complex clip and the triangle is no rectangle, so neither can be cut
  // by the other and the hook has to mask.
  hooks_test::HookDevice other;
  ddi::EngClip ell = hooks_test::RegionClip(QRegion(0, 0, 60, 20) + QRegion(0, 20, 20, 40));
  ddi::EngPath path({triangle});
  ddi::EngClip* clip = &ell;
  ddi::EngBrush brush(brush_);
  ASSERT_TRUE(DrvFillPath(other.Surface(), &path, clip, &brush, nullptr, Mix(R2_COPYPEN), FP_ALTERNATEMODE));
  xml = other.Xml();
  EXPECT_EQ(Count(xml, "<mask id="), 1) << xml;
  EXPECT_EQ(Count(xml, "</mask>"), 1) << xml;
}

// Moves to the second band, whose top is 100, and sends one drawing down each route: rectangle,
// plain line, general path, turned short line and fill. Each must add the band top exactly once,
// though the rectangle gets it from the sink and the others from the hooks.
TEST_F(PathHooksTest, OnABandedPageEveryYIncludesTheBandTop) {
  PrinterDevice& device = page_.Device();
  device.SetBanded(true);
  device.SetBandHeight(100);
  std::int32_t x = 0, y = 0;
  ASSERT_TRUE(device.NextBand(x, y));
  ASSERT_EQ(y, 100);
  ASSERT_TRUE(Stroke({Figure({Fix(0, 10), Fix(100, 10)}, false)}, Pen(30)));
  ASSERT_TRUE(Stroke({Figure({Fix(0, 20), Fix(50, 20)}, false)}, Pen(1)));
  ASSERT_TRUE(Stroke({Figure({Fix(0, 40), Fix(20, 40), Fix(20, 60)}, true)}, Pen(2, ENDCAP_ROUND)));
  // The centre is (60,41) and the line is vertical, so the turned line runs along x from 65 to 55
  // at 141 on the page.
  ASSERT_TRUE(Stroke({Figure({Fix(60, 40), Fix(60, 42)}, false)}, Pen(10)));
  ASSERT_TRUE(Fill({Figure({Fix(0, 70), Fix(30, 70), Fix(0, 90)}, true)}));
  const std::string xml = page_.Xml();
  EXPECT_NE(xml.find("<rect> 0 95  100 30 </rect>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<moveto> 0 120 </moveto>\n<lineto> 50 120 </lineto>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<moveto> 0 140 </moveto>\n<lineto> 20 140 </lineto>\n<lineto> 20 160 </lineto>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<moveto> 65 141 </moveto>\n<lineto> 55 141 </lineto>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<moveto> 0 170 </moveto>"), std::string::npos) << xml;
}

// Outline and interior share one shape, with the stroke colour written before the fill.
TEST_F(PathHooksTest, AnOutlinedFillCarriesBothColoursAndRefusesDashes) {
  ddi::EngPath path({Figure({Fix(10, 10), Fix(50, 10), Fix(30, 40)}, true)});
  ddi::EngClip trivial(nullptr, QRect(0, 0, 400, 300));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  ddi::EngBrush stroke(brush_), fill(red);
  ddi::EngXform identity;
  LINEATTRS pen = Pen(3, ENDCAP_ROUND);
  EXPECT_TRUE(DrvStrokeAndFillPath(page_.Surface(), &path, &trivial, &identity, &stroke, &pen, &fill, nullptr,
                                   Mix(R2_COPYPEN), FP_ALTERNATEMODE));
  // The alternate flag alone makes the pen styled. The call is refused before a mask or path is
  // begun, so the shape count below stays at 1.
  pen.fl |= LA_ALTERNATE;
  EXPECT_FALSE(DrvStrokeAndFillPath(page_.Surface(), &path, &trivial, &identity, &stroke, &pen, &fill, nullptr,
                                    Mix(R2_COPYPEN), FP_ALTERNATEMODE));
  DeleteObject(red);
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<shape"), 1) << xml;
  EXPECT_NE(xml.find("<solidstroke width=\"3\"  color=\"FF204060\" />\n<solidfill color=\"FFFF0000\" />"),
            std::string::npos)
      << xml;
}

// A hatch has no plain colour, so the stroke takes the fallback. Bounds of 20.5 to 80 and 30 to
// 60.5 round outward to 20 to 80 and 30 to 61, an image of 60 by 31.
TEST_F(PathHooksTest, APatternPenIsDrawnByTheEngineAndCapturedOverThePathsBounds) {
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  ddi::EngBrush brush(hatch);
  ddi::EngPath path({Figure({Fix(20.5, 30), Fix(80, 30), Fix(80, 60.5)}, false)});
  ddi::EngClip trivial(nullptr, QRect(0, 0, 400, 300));
  ddi::EngXform identity;
  LINEATTRS pen = Pen(1, ENDCAP_ROUND);
  ASSERT_TRUE(DrvStrokePath(page_.Surface(), &path, &trivial, &identity, &brush, nullptr, &pen, Mix(R2_COPYPEN)));
  DeleteObject(hatch);
  EXPECT_TRUE(page_.Device().eraseNeeded);
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<shape"), 0) << xml;
  EXPECT_NE(xml.find("<pos> 20 30 </pos>\n<size> 60 31 </size>"), std::string::npos) << xml;
}

TEST_F(PathHooksTest, RegionPaintsAndGradientsAreTheEnginesOnly) {
  ddi::EngClip box = hooks_test::RegionClip(QRegion(10, 10, 20, 20));
  ddi::EngBrush brush(brush_);
  ASSERT_TRUE(DrvPaint(page_.Surface(), &box, &brush, nullptr, Mix(R2_COPYPEN)));
  // DrvPaint holds only the depth guard around the engine call, so the erase flag stays clear
  // here, unlike after the mirrored fills.
  EXPECT_FALSE(page_.Device().eraseNeeded);
  const auto* row = static_cast<const unsigned char*>(page_.Surface()->pvScan0) + 15 * page_.Surface()->lDelta;
  // Pixel (15,15) lies inside the painted box. The surface stores three bytes a pixel in blue,
  // green, red order, so offset 2 is the red part of the brush.
  EXPECT_EQ(row[3 * 15 + 2], 0x20);

  TRIVERTEX corners[2] = {{100, 100, 0xFF00, 0, 0, 0xFF00}, {140, 120, 0, 0, 0xFF00, 0xFF00}};
  GRADIENT_RECT mesh{0, 1};
  // The corners are swapped on purpose: the hook must sort them into an image at (100,100) of 40
  // by 20.
  RECTL extents{140, 120, 100, 100};
  ddi::EngClip all(nullptr, QRect(0, 0, 400, 300));
  ddi::EngXlate trivial({});
  ASSERT_TRUE(
      DrvGradientFill(page_.Surface(), &all, &trivial, corners, 2, &mesh, 1, &extents, nullptr, GRADIENT_FILL_RECT_H));
  // Without extents there is no area to capture, so the call fails and the image count below stays
  // at 1.
  EXPECT_FALSE(
      DrvGradientFill(page_.Surface(), &all, &trivial, corners, 2, &mesh, 1, nullptr, nullptr, GRADIENT_FILL_RECT_H));
  const std::string xml = page_.Xml();
  EXPECT_EQ(Count(xml, "<shape"), 0) << xml;
  EXPECT_EQ(Count(xml, "<image"), 1) << xml;
  EXPECT_NE(xml.find("<pos> 100 100 </pos>\n<size> 40 20 </size>"), std::string::npos) << xml;
}

TEST_F(PathHooksTest, HooksCalledBackFromTheEngineOnlyPassTheCallOn) {
  // Stands in for a call from inside the engine. The winding star, refused at depth 0, now
  // succeeds because the hook passes it on before any of its checks; the erase flag shows the
  // engine ran, and no shape is recorded.
  page_.Device().engineDepth = 1;
  ASSERT_TRUE(Fill({Star()}, R2_COPYPEN, FP_WINDINGMODE));
  page_.Device().engineDepth = 0;
  EXPECT_TRUE(page_.Device().eraseNeeded);
  EXPECT_EQ(Count(page_.Xml(), "<shape"), 0);
}

}  // namespace
