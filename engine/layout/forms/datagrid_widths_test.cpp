/*
 * Checks the grid widths against hand-worked numbers, first through ComputeDatagridWidths for the
 * ways the room can relate to the columns, then step by step. GridColumns supplies only minimums
 * and maximums; the step tests set percents, CSS widths or current widths by hand, because the
 * steps read those from the columns.
 */
#include "engine/layout/forms/datagrid_widths.h"

#include <gtest/gtest.h>

namespace {

std::vector<DatagridColumnSizes> GridColumns(std::initializer_list<std::pair<int, int>> minMax) {
  std::vector<DatagridColumnSizes> columns;
  for (auto [mn, mx] : minMax) {
    DatagridColumnSizes c;
    c.minimum = mn;
    c.maximum = mx;
    columns.push_back(c);
  }
  return columns;
}

TEST(DatagridWidths, ModesAndRoom) {
  // With one space between them the minimums sum to 52 and the maximums to 302; the lines add 4,
  // so 56 and 306 are the borders between the cases.
  struct Case {
    const char* name;
    int mode;
    int inner;
    int widthType;
    int grid;
    std::vector<int> widths;
  } cases[] = {
      {"narrow: minimums, wider than the room", 3, 40, 0, 56, {20, 30}},
      {"between: shared from minimum to maximum", 3, 200, 0, 200, {66, 128}},
      {"wide: extra spread by maximum", 2, 500, 0, 500, {164, 330}},
      {"wide without a width: maximums", 3, 500, -1, 306, {100, 200}},
      {"measuring minimum", 0, 500, -1, 56, {20, 30}},
      {"measuring minimum, pixel width", 0, 500, 0, 500, {20, 30}},
      {"measuring maximum", 1, 100, 0, 306, {100, 200}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, since the call overwrites the columns.
    auto columns = GridColumns({{20, 100}, {30, 200}});
    EXPECT_EQ(ComputeDatagridWidths(columns, c.mode, c.inner, c.widthType), c.grid) << c.name;
    for (size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(columns[i].width, c.widths[i]) << c.name << " " << i;
  }
}

// No columns means no spacing, so only the two lines remain; a pixel width still raises a measured
// grid to the room.
TEST(DatagridWidths, WithoutColumnsOnlyTheLines) {
  std::vector<DatagridColumnSizes> none;
  EXPECT_EQ(ComputeDatagridWidths(none, 3, 300, 0), 4);
  EXPECT_EQ(ComputeDatagridWidths(none, 0, 300, -1), 4);
  EXPECT_EQ(ComputeDatagridWidths(none, 1, 300, 0), 300);
}

TEST(DatagridWidths, PercentsAndFixedWidthsFromTemplates) {
  auto columns = GridColumns({{10, 10}, {10, 10}, {10, 10}, {10, 10}});
  columns[0].cssWidths = {{true, 80}};
  columns[1].cssWidths = {{false, 50}, {true, 60}};
  columns[2].cssWidths = {{false, 50}, {false, 50}};
  // The third width repeats the first, yet the conflict with 60 has already ruled a fixed width
  // out.
  columns[3].cssWidths = {{false, 50}, {false, 60}, {false, 50}};
  CollectDatagridPercents(columns);
  EXPECT_EQ(columns[0].percent, 57);  // 80 and 60 scaled to 100
  EXPECT_EQ(columns[1].percent, 43);
  EXPECT_EQ(columns[1].fixed, -1);
  EXPECT_EQ(columns[2].fixed, 50);
  EXPECT_EQ(columns[3].fixed, -1);

  auto applied = GridColumns({{10, 10}, {10, 10}});
  applied[0].width = applied[1].width = 100;
  applied[0].percent = 25;
  // The sum is 202, so 25 percent is 50; the free column takes the 50 pixels then missing.
  ApplyDatagridPercents(applied);
  EXPECT_EQ(applied[0].width, 50);
  EXPECT_EQ(applied[1].width, 150);
}

TEST(DatagridWidths, ShareGivesTheLastColumnTheRest) {
  auto columns = GridColumns({{10, 50}, {10, 50}, {10, 100}});
  for (auto& c : columns) c.width = c.minimum;
  ShareBetweenMinAndMax(columns, false, 120);
  // S = 204, D = 34: 10 + 86 * 40 / 170 = 30, twice; the last 120 - 64.
  EXPECT_EQ(columns[0].width, 30);
  EXPECT_EQ(columns[1].width, 30);
  EXPECT_EQ(columns[2].width, 56);
}

}  // namespace
