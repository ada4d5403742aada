/*
 * Checks the box arithmetic against hand-worked numbers, with no page or view involved. The side
 * tests mostly use a band 30 long and 3 thick, so the spacing of dots and dashes can be compared
 * between horizontal and vertical sides.
 */
#include "engine/layout/boxes/css_box_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(CssBoxGeometry, BoxModelsAndMarginCollapsing) {
  EXPECT_EQ(BorderBoxExtent(200, 2, 2, 10, 10, 0), 224) << "standards";
  EXPECT_EQ(BorderBoxExtent(200, 2, 2, 10, 10, 1), 200) << "legacy";
  EXPECT_EQ(CollapseMargins({20, 10}), 20);
  EXPECT_EQ(CollapseMargins({-5, 10}), 5);
  // The largest positive is 3 and the most negative is -8; the -5 plays no part.
  EXPECT_EQ(CollapseMargins({-5, -8, 3}), -5);
  EXPECT_EQ(CollapseMargins(std::vector<int>{}), 0);
}

TEST(CssBoxGeometry, DoubleBorderSplitsIntoThirds) {
  // The widths cover the single band and each remainder of a division by three.
  struct Case {
    int width, outer, gap, inner;
  } cases[] = {{2, 2, 0, 0}, {1, 1, 0, 0}, {6, 2, 2, 2}, {7, 3, 2, 2}, {8, 3, 2, 3}};
  for (const Case& c : cases) {
    DoubleBorderBands b = SplitDoubleBorder(c.width);
    EXPECT_EQ(b.outer, c.outer) << c.width;
    EXPECT_EQ(b.gap, c.gap) << c.width;
    EXPECT_EQ(b.inner, c.inner) << c.width;
    EXPECT_EQ(b.outer + b.gap + b.inner, c.width);
  }
}

TEST(CssBoxGeometry, DottedAndDashedSides) {
  const RECT top{10, 0, 40, 3};  // 30 long, 3 thick
  std::vector<RECT> dots = DottedSideDots(top, true, 3);
  ASSERT_EQ(dots.size(), 5u);
  EXPECT_TRUE(DottedDotsAreRound(3));
  EXPECT_FALSE(DottedDotsAreRound(2));
  // The step is 27 / 4 = 6.75, and each offset is cut to a whole pixel: 6, 13, 20, then exactly 27
  // for the last dot.
  const int lefts[] = {10, 16, 23, 30, 37};
  for (size_t i = 0; i < dots.size(); ++i) {
    EXPECT_EQ(dots[i].left, lefts[i]) << i;
    EXPECT_EQ(dots[i].right - dots[i].left, 4);
    EXPECT_EQ(dots[i].bottom - dots[i].top, 4);
  }
  // Here (4 / 3 + 1) / 2 is 1, below the minimum of two.
  EXPECT_TRUE(DottedSideDots({0, 0, 4, 3}, true, 3).empty()) << "fewer than two dots";

  std::vector<RECT> side = DottedSideDots({0, 0, 3, 30}, false, 3);
  ASSERT_EQ(side.size(), 4u);    // (30 / 3 - 1) / 2
  EXPECT_EQ(side[0].bottom, 7);  // 1 * 33 / 5 + 1

  std::vector<RECT> dashes = DashedSideDashes(top, true, 3);
  ASSERT_EQ(dashes.size(), 3u);  // (30 / 3 + 1) / 3
  EXPECT_EQ(dashes.front().left, 10);
  // The last dash starts at 10 + 30 - 6 = 34 and is 6 long, so it ends flush with the band.
  EXPECT_EQ(dashes.back().right, 40);
  EXPECT_EQ(dashes[1].left, 22);  // 10 + 24 / 2
  std::vector<RECT> upright = DashedSideDashes({0, 0, 3, 30}, false, 3);
  ASSERT_EQ(upright.size(), 4u);  // ends plus n - 1 = 2 between
  EXPECT_EQ(upright[1].top, 7);   // 30 / 3 - 3
  EXPECT_EQ(upright.back().bottom, 30);
}

}  // namespace
