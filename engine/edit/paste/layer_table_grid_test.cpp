/*
 * Checks the grid as plain numbers: the first test compares lines and spans for a table of cases,
 * with and without merging, and the second asks LayerAt about each cell of a grid with uncovered
 * corners.
 */
#include "engine/edit/paste/layer_table_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Span = LayerTableGrid::Span;

// The order here, columns before rows and first before end, is the one the expected spans are
// written in.
std::vector<int> SpanCells(const Span& span) { return {span.firstColumn, span.endColumn, span.firstRow, span.endRow}; }

TEST(LayerTableGrid, TheLayersEdgesAreTheLinesAndCloseLinesMergeOnlyWhereLayersKeepTheirCells) {
  struct Case {
    const char* name;
    std::vector<RECT> rects;
    bool fromPageLeft;
    int mergeWithin;
    std::vector<int> columns;
    std::vector<int> rows;
    std::vector<std::vector<int>> spans;
  };
  // In the merging case x 53 is 3 past 50 and y 42 is 2 past 40, both under 4, so they fall onto
  // 50 and 40. In the last case merging 52 into 50 would leave the second layer no column, so the
  // grid is built again with every line kept.
  const Case cases[] = {
      {"side by side from the page's corner",
       {{0, 0, 100, 50}, {100, 0, 180, 50}},
       true,
       0,
       {0, 100, 180},
       {0, 50},
       {{0, 1, 0, 1}, {1, 2, 0, 1}}},
      {"a gap before, between and above",
       {{10, 20, 60, 40}, {70, 20, 90, 60}},
       true,
       0,
       {0, 10, 60, 70, 90},
       {0, 20, 40, 60},
       {{1, 2, 1, 2}, {3, 4, 1, 3}}},
      {"centred tables start at the leftmost layer", {{10, 0, 60, 40}}, false, 0, {10, 60}, {0, 40}, {{0, 1, 0, 1}}},
      {"lines closer than the width merge",
       {{0, 0, 50, 40}, {53, 0, 90, 42}},
       true,
       4,
       {0, 50, 90},
       {0, 40},
       {{0, 1, 0, 1}, {1, 2, 0, 1}}},
      {"a merge that would empty a layer merges nothing",
       {{0, 0, 50, 40}, {50, 0, 52, 40}},
       true,
       4,
       {0, 50, 52},
       {0, 40},
       {{0, 1, 0, 1}, {1, 2, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerTableGrid grid = MakeLayerTableGrid(c.rects, c.fromPageLeft, c.mergeWithin);
    EXPECT_EQ(grid.columnLines, c.columns);
    EXPECT_EQ(grid.rowLines, c.rows);
    // Stops the test on a wrong count, since the loop below indexes both lists.
    ASSERT_EQ(grid.spans.size(), c.spans.size());
    for (size_t i = 0; i < c.spans.size(); ++i) EXPECT_EQ(SpanCells(grid.spans[i]), c.spans[i]) << i;
  }
}

TEST(LayerTableGrid, EachCellKnowsTheLayerThatCoversIt) {
  const LayerTableGrid grid = MakeLayerTableGrid({{0, 0, 20, 20}, {20, 10, 40, 30}}, true, 0);
  ASSERT_EQ(grid.Columns(), 2);
  ASSERT_EQ(grid.Rows(), 3);
  // The rows are cut at 0, 10, 20 and 30, so the two layers share only the middle row and leave
  // the top right and bottom left cells free.
  const int expected[3][2] = {{0, -1}, {0, 1}, {-1, 1}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 2; ++column)
      EXPECT_EQ(grid.LayerAt(column, row), expected[row][column]) << column << "," << row;
  EXPECT_EQ(grid.ColumnWidth(1), 20);
  EXPECT_EQ(grid.RowHeight(0), 10);
}

}  // namespace
