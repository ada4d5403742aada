/*
 * Checks the box painter mostly by counting the drawing calls a test device context logs, not by
 * looking at pixels. The shading helpers are tried alone on packed colours. The border painter
 * then runs once per style and width around a fixed square, and the tree painter runs on a small
 * hand-built tree whose styles come from a stub resolver.
 */
#include "engine/layout/paint/view_item_box_paint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/lines/layout_test_support.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"

namespace {

// rfind from position 0 can match only at the very start of a line, so this is a starts-with test,
// and the prefix may include leading arguments as well as the call's name.
int Count(const std::vector<std::string>& log, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

TEST(BoxPainting, ShadedColours) {
  EXPECT_EQ(QuarterColour(RGB(0x80, 0x80, 0x80)), RGB(0x20, 0x20, 0x20)) << "groove: the inner half of the top";
  EXPECT_EQ(HalfColour(RGB(0xFF, 0x81, 0x02)), RGB(0x7F, 0x40, 0x01));
  EXPECT_EQ(ThreeQuarterColour(RGB(0x80, 0x80, 0x80)), RGB(0x60, 0x60, 0x60));
  EXPECT_EQ(QuarterColour(0x02000000 | RGB(0xFF, 0xFF, 0xFF)), 0x02000000u | RGB(0x3F, 0x3F, 0x3F))
      << "no byte carries into its neighbour; the palette flag stays";
}

TEST(BoxPainting, SidesByStyle) {
  // polygons is the total over the four sides. A double border 7 wide takes two bands a side, 4 x
  // 2 = 8, while one 2 wide is expected to come out as a single band a side, 4.
  struct Case {
    int style;
    int width;
    int polygons;
  } cases[] = {
      {kBorderSolid, 3, 4},  {kBorderDouble, 7, 8}, {kBorderDouble, 2, 4},
      {kBorderGroove, 4, 8}, {kBorderNone, 4, 0},   {kBorderDotted, 3, 0},
  };
  for (const Case& c : cases) {
    TestFontDC dc;
    const int styles[4] = {c.style, c.style, c.style, c.style};
    const COLORREF colours[4] = {0, 0, 0, 0};
    const RECT inner{20, 20, 50, 50};
    const RECT outer{20 - c.width, 20 - c.width, 50 + c.width, 50 + c.width};
    DrawBoxBorders(&dc.dc, outer, inner, styles, colours);
    EXPECT_EQ(Count(dc.log, "Polygon"), c.polygons) << c.style << " " << c.width;
    if (c.style == kBorderDotted) {
      EXPECT_GT(Count(dc.log, "Ellipse"), 0);
    }
  }
}

class BorderResolver : public ViewStyleResolver {
 public:
  bool GetBorderStyles(Run*, BorderLook* out) override {
    for (int& s : out->styles) s = kBorderSolid;
    return true;
  }
  bool GetBackgroundColor(Run*, COLORREF* out) override {
    *out = RGB(1, 2, 3);
    return true;
  }
};

TEST(BoxPainting, TreeUnderTheItems) {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ViewBlockList list{POINT{5, 7}};
  list.width = 300;
  ViewItemBoxRoot root{&list, POINT{0, 0}, body};
  root.SetRun(body, 300);
  auto* div = new ViewItemBox(&root, -1, tree.Element(body, TAG_DIV));
  // This is the padding box. Borders of 2 widen it to 8,8,102,42, and the list's origin of 5,7
  // moves that to the 13,15,107,49 expected below.
  div->rect = {10, 10, 100, 40};
  div->borders = {2, 2, 2, 2};
  auto* table = new ViewItemBox(&root, -1, tree.Element(body, TAG_TABLE));
  table->rect = {10, 50, 100, 90};
  BorderResolver resolver;
  TestFontDC dc;
  DrawBoxTree(&root, &dc.dc, &resolver, RECT{0, 0, 400, 400});
  EXPECT_EQ(Count(dc.log, "Polygon"), 4) << "the DIV's four sides; a TABLE paints through its item";
  EXPECT_EQ(Count(dc.log, "FillRect 13,15,107,49"), 1) << "the background over the border box, in view coordinates";
  // The log keeps growing from call to call; without this the four polygons of the first pass
  // would be counted again.
  dc.log.clear();
  DrawBoxTree(&root, &dc.dc, &resolver, RECT{0, 200, 400, 400});
  EXPECT_EQ(Count(dc.log, "Polygon"), 0) << "outside the clip nothing is painted";
}

}  // namespace
