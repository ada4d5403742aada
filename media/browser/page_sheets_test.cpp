// A browsed page on paper: the printable area a sheet leaves and the cuts of
// a page taller than a sheet.
#include "media/browser/page_sheets.h"

#include <gtest/gtest.h>

namespace {

TEST(PageSheetsTest, CutsCoverThePageWithoutGapOrOverlap) {
  const struct {
    int page, sheet;
    std::vector<int> heights;
  } cases[] = {
      {0, 900, {0}},         // an empty page is one empty sheet
      {899, 900, {899}},     // shorter than a sheet
      {900, 900, {900}},     // exactly one sheet
      {901, 900, {900, 1}},  // one line over
      {2500, 900, {900, 900, 700}},
  };
  for (const auto& c : cases) {
    const std::vector<SheetCut> cuts = CutIntoSheets(c.page, c.sheet);
    ASSERT_EQ(cuts.size(), c.heights.size()) << c.page;
    int next = 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
      EXPECT_EQ(cuts[i].top, next) << c.page << " sheet " << i;
      EXPECT_EQ(cuts[i].height, c.heights[i]) << c.page << " sheet " << i;
      next += cuts[i].height;
    }
    EXPECT_EQ(next, c.page) << "every line of the page is on exactly one sheet";
  }
  EXPECT_TRUE(CutIntoSheets(500, 0).empty());
}

TEST(PageSheetsTest, ASheetEndsAboveTheLineItsEdgeWouldCut) {
  const struct {
    const char* name;
    int page, sheet;
    std::vector<LineSpan> lines;
    std::vector<int> heights;
  } cases[] = {
      {"lines that end at the edge", 60, 30, {{0, 10}, {10, 20}, {20, 30}, {30, 40}}, {30, 30}},
      {"a line across the edge", 50, 30, {{0, 20}, {20, 40}, {40, 50}}, {20, 30}},
      {"a cell's line beside a taller one", 50, 30, {{0, 20}, {25, 35}, {20, 40}}, {20, 30}},
      {"a line taller than a sheet is cut", 100, 30, {{0, 100}}, {30, 30, 30, 10}},
      {"a tall line after the first", 80, 30, {{0, 10}, {10, 80}}, {10, 30, 30, 10}},
  };
  for (const auto& c : cases) {
    const std::vector<SheetCut> cuts = CutIntoSheets(c.page, c.sheet, c.lines);
    ASSERT_EQ(cuts.size(), c.heights.size()) << c.name;
    int next = 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
      EXPECT_EQ(cuts[i].top, next) << c.name << " sheet " << i;
      EXPECT_EQ(cuts[i].height, c.heights[i]) << c.name << " sheet " << i;
      next += cuts[i].height;
    }
    EXPECT_EQ(next, c.page) << c.name;
  }
}

TEST(PageSheetsTest, MarginsLeaveTheAreaThePageIsLaidOutFor) {
  // Letter at 300 dots per inch.
  SheetDevice whole{2550, 3300, 300, 300, 2550, 3300, 0, 0};
  SheetGeometry g = MeasureSheet(whole, RECT{750, 750, 750, 750}, 96);
  EXPECT_EQ(g.area.left, 225);
  EXPECT_EQ(g.area.top, 225);
  EXPECT_EQ(g.area.right, 2325);
  EXPECT_EQ(g.area.bottom, 3075);
  EXPECT_EQ(g.layoutWidth, 672);  // 7 inches of screen pixels
  EXPECT_EQ(g.sheetHeight, 912);  // 9.5 inches

  // A device that cannot print the outer fifth of an inch: margins count
  // from the paper's edge, and a margin inside the edge starts at it.
  SheetDevice edged{2430, 3180, 300, 300, 2550, 3300, 60, 60};
  g = MeasureSheet(edged, RECT{750, 100, 1000, 750}, 96);
  EXPECT_EQ(g.area.left, 165);
  EXPECT_EQ(g.area.top, 0);
  EXPECT_EQ(g.area.right, 2430 - (300 - 60));
  EXPECT_EQ(g.area.bottom, 3180 - (225 - 60));

  // Margins that meet leave the whole printable part.
  g = MeasureSheet(whole, RECT{5000, 750, 5000, 750}, 96);
  EXPECT_EQ(g.area.left, 0);
  EXPECT_EQ(g.area.right, 2550);
  EXPECT_EQ(g.layoutWidth, 816);
}

}  // namespace
