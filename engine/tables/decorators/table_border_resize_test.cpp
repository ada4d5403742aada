/*
 * Checks the resize arithmetic with plain numbers and no page. Fixed cases pin exact results for
 * pixel columns, percent columns, commit choices and table widths, and a sweep over many deltas
 * checks that percentages add up to 100 and stay at zero or more. The sweep compares no exact
 * values, so the fixed percent cases are the ones that show a change in rounding.
 */
#include "engine/tables/decorators/table_border_resize.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

TEST(TableBorderResize, ColumnBorderInPixels) {
  const std::vector<int> widths{100, 120, 80, 60};
  const std::vector<int> minimums{10, 10, 10, 10};
  struct Case {
    int column, delta;
    bool shift;
    std::vector<int> expected;
  };
  // The widths add up to 360. Without Shift that total is kept until the neighbour reaches its
  // minimum: in the fourth case 80 + 120 - 270 is -70, which is raised to 10, and the total
  // becomes 440.
  const Case cases[] = {
      {0, 20, false, {120, 100, 80, 60}},    // only the two columns at the border
      {0, 20, true, {120, 120, 80, 60}},     // later columns move along
      {1, -200, false, {100, 10, 190, 60}},  // held at the dragged column's minimum
      {1, 150, false, {100, 270, 10, 60}},   // and at the next column's
      {3, 15, false, {100, 120, 80, 75}},    // the last column has no neighbour to give way
      {7, 15, false, {100, 120, 80, 60}},    // no such column
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlanPixelColumns(widths, minimums, c.column, c.delta, c.shift), c.expected)
        << c.column << " " << c.delta << " " << c.shift;
}

TEST(TableBorderResize, PercentColumnsAlwaysAddUpTo100) {
  // Of 400 in all, the dragged 150 is 37.5 percent and rounds to 38, and its neighbour keeps 25 +
  // 25 - 38 = 12.
  EXPECT_EQ(PlanPercentColumns({100, 100, 100, 100}, {}, 1, 50, false), (std::vector<int>{25, 38, 12, 25}));
  // With Shift the total is 450, so the shares start as 22, 33, 22 and 22. That makes 99, and the
  // missing point goes to the dragged column.
  EXPECT_EQ(PlanPercentColumns({100, 100, 100, 100}, {}, 1, 50, true), (std::vector<int>{22, 34, 22, 22}));
  EXPECT_TRUE(PlanPercentColumns({}, {}, 0, 10, false).empty());
  // Without any width each share is 0, and the dragged column takes the whole 100.
  EXPECT_EQ(PlanPercentColumns({0, 0}, {}, 0, 0, false), (std::vector<int>{100, 0}));
  const std::vector<std::vector<int>> tables{{33, 33, 34}, {1, 500, 7}, {120, 80}, {17, 23, 29, 31, 37}};
  // The deltas run past the full width of each table in both directions, so the sweep reaches the
  // minimum, a neighbour with nothing left to give and, with Shift, a total below zero.
  for (const auto& widths : tables)
    for (int column = 0; column + 1 < static_cast<int>(widths.size()); ++column)
      for (int delta = -600; delta <= 600; delta += 37)
        for (bool shift : {false, true}) {
          const std::vector<int> minimums(widths.size(), 5);
          const std::vector<int> p = PlanPercentColumns(widths, minimums, column, delta, shift);
          EXPECT_EQ(std::accumulate(p.begin(), p.end(), 0), 100) << column << " " << delta << " " << shift;
          for (int v : p) EXPECT_GE(v, 0);
        }
}

TEST(TableBorderResize, CommitChoiceByUnits) {
  using C = ResizeCommit;
  using W = TableWidthChange;
  struct Case {
    int type, table, cells;
    bool shift;
    C commit;
    W width;
  };
  // Row and bottom drags ignore the units and Shift. The fourth case shows that Shift adds no
  // WIDTH to a table that has none, while the sixth sets the WIDTH of a table that has one.
  const Case cases[] = {
      {kDragRowBorder, kTableWidthPixels, kCellWidthsMixed, true, C::kRowHeight, W::kKeep},
      {kDragBottomEdge, kTableWidthNone, kCellWidthsNone, false, C::kRowHeight, W::kKeep},
      {kDragColumnBorder, kTableWidthNone, kCellWidthsPercent, false, C::kPercentColumns, W::kKeep},
      {kDragColumnBorder, kTableWidthNone, kCellWidthsMixed, true, C::kPixelColumns, W::kKeep},
      {kDragColumnBorder, kTableWidthPercent, kCellWidthsPixels, false, C::kPixelColumns, W::kKeep},
      {kDragColumnBorder, kTableWidthPercent, kCellWidthsPixels, true, C::kPixelColumns, W::kSet},
      {kDragColumnBorder, kTableWidthPercent, kCellWidthsNone, true, C::kPercentColumns, W::kSet},
      {kDragColumnBorder, kTableWidthPixels, kCellWidthsPercent, false, C::kPercentColumns, W::kKeep},
      {kDragColumnBorder, kTableWidthPixels, kCellWidthsNone, false, C::kPixelColumns, W::kKeep},
      {kDragColumnBorder, kTableWidthPixels, kCellWidthsPixels, true, C::kPixelColumns, W::kSet},
      {kDragRightEdge, kTableWidthNone, kCellWidthsPercent, false, C::kTableWidthPercent, W::kKeep},
      {kDragRightEdge, kTableWidthNone, kCellWidthsPixels, false, C::kPixelColumns, W::kKeep},
      {kDragRightEdge, kTableWidthPercent, kCellWidthsMixed, false, C::kPixelColumns, W::kRemove},
      {kDragRightEdge, kTableWidthPercent, kCellWidthsPixels, false, C::kPixelColumns, W::kSet},
      {kDragRightEdge, kTableWidthPercent, kCellWidthsNone, false, C::kTableWidthPercent, W::kKeep},
      {kDragRightEdge, kTableWidthPixels, kCellWidthsPercent, false, C::kTableWidthPixels, W::kKeep},
      {kDragRightEdge, kTableWidthPixels, kCellWidthsMixed, false, C::kPixelColumns, W::kRemove},
      {kDragRightEdge, kTableWidthPixels, kCellWidthsNone, false, C::kPixelColumns, W::kSet},
      {kDragNone, kTableWidthPixels, kCellWidthsNone, false, C::kNone, W::kKeep},
  };
  for (const Case& c : cases) {
    const ResizeChoice choice = ChooseResizeCommit(c.type, c.table, c.cells, c.shift);
    EXPECT_EQ(choice.commit, c.commit) << c.type << " " << c.table << " " << c.cells;
    EXPECT_EQ(choice.tableWidth, c.width) << c.type << " " << c.table << " " << c.cells;
  }
}

TEST(TableBorderResize, UnitsRowsAndTableWidth) {
  // The value is carried from cell to cell: the first unit replaces none, the same unit leaves it
  // alone, and the other unit makes it mixed, which no later cell undoes.
  int units = kCellWidthsNone;
  units = AddCellWidthUnit(units, false);
  EXPECT_EQ(units, kCellWidthsPixels);
  EXPECT_EQ(AddCellWidthUnit(units, false), kCellWidthsPixels);
  EXPECT_EQ(AddCellWidthUnit(units, true), kCellWidthsMixed);
  EXPECT_EQ(AddCellWidthUnit(kCellWidthsNone, true), kCellWidthsPercent);
  EXPECT_EQ(AddCellWidthUnit(kCellWidthsMixed, false), kCellWidthsMixed);

  EXPECT_EQ(RowHeightAttribute(150, 100), 52);  // the dragged height + 2
  // The band lies 10 above the row's top, which counts as height 0.
  EXPECT_EQ(RowHeightAttribute(90, 100), 2);

  // 600 of 500 is 120 percent, and only the nested table is capped. The last two checks cover a
  // width dragged below zero and a container without width.
  EXPECT_EQ(TableWidthPercent(400, 200, 500, true), 100);
  EXPECT_EQ(TableWidthPercent(400, 200, 500, false), 120);
  EXPECT_EQ(TableWidthPercent(400, -500, 500, false), 0);
  EXPECT_EQ(TableWidthPercent(400, 0, 0, false), 0);
}

}  // namespace
