/*
 * Checks the border zones on a hand-built grid, the mapping from hit codes to drags, and one table
 * laid out from HTML. The first two need no page, so a failure there points at the arithmetic; the
 * last also covers copying the measurements out of a table.
 */
#include "engine/tables/decorators/table_border_hits.h"

#include <gtest/gtest.h>

#include "engine/tables/decorators/table_border_resize.h"
#include "engine/tables/items/table_test_page.h"

namespace {

TEST(TableBorderHits, ZonesOfAGrid) {
  BorderGrid grid;
  grid.content = {0, 0, 204, 104};
  grid.borders = {1, 1, 1, 1};
  grid.gridWidth = 202;
  grid.gridHeight = 102;
  grid.spacingX = grid.spacingY = 2;
  grid.columnWidths = {102, 100};
  grid.rowHeights = {50, 52};
  struct Case {
    POINT p;
    int code, row, column;
  };
  // The borders and spacing give outer strips from -1 to 4 and from 199 to 204 across, cut to the
  // content. The inner column strip covers x 101 to 106 and the row strip y 49 to 54, so (100, 48)
  // misses both by one pixel.
  const Case cases[] = {
      {{0, 50}, kBorderHitLeft, -1, -1},          {{2, 2}, kBorderHitTopLeft, -1, -1},
      {{2, 101}, kBorderHitBottomLeft, -1, -1},   {{202, 2}, kBorderHitTopRight, -1, -1},
      {{202, 50}, kBorderHitRight, -1, -1},       {{202, 101}, kBorderHitBottomRight, -1, -1},
      {{100, 2}, kBorderHitTop, -1, -1},          {{100, 101}, kBorderHitBottom, -1, -1},
      {{103, 50}, kBorderHitColumnBorder, -1, 0}, {{50, 51}, kBorderHitRowBorder, 0, -1},
      {{50, 20}, kBorderHitNone, -1, -1},         {{300, 50}, kBorderHitNone, -1, -1},
      {{100, 48}, kBorderHitNone, -1, -1},
  };
  for (const Case& c : cases) {
    const BorderHit hit = HitTestBorderGrid(grid, c.p);
    EXPECT_EQ(hit.code, c.code) << c.p.x << "," << c.p.y;
    EXPECT_EQ(hit.row, c.row) << c.p.x << "," << c.p.y;
    EXPECT_EQ(hit.column, c.column) << c.p.x << "," << c.p.y;
  }
}

TEST(TableBorderHits, DragTypes) {
  // Indexed by BorderHitCode, so the order must follow the enum and a new code needs an entry
  // here.
  const int expected[] = {kDragNone,        7,
                          kDragBottomEdge,  6,
                          kDragRightEdge,   kDragNone,
                          kDragNone,        kDragNone,
                          kDragRightEdge,   kDragRowBorder,
                          kDragColumnBorder};
  for (int code = 0; code <= kBorderHitColumnBorder; ++code) EXPECT_EQ(DragTypeOfHit(code), expected[code]) << code;
}

using TableBorderHitsOnPage = TableTestPage;

TEST_F(TableBorderHitsOnPage, ColumnBorderOfALaidOutTable) {
  Lay("<table border=\"1\"><tr><td width=\"100\">a</td><td width=\"100\">b</td></tr><tr><td>c</td><td>d</td></tr>"
      "</table>");
  ViewItemTable* table = Table();
  RECT content;
  POINT grid;
  table->GetGridOrigin(&content, &grid, nullptr, nullptr);
  EXPECT_EQ(HitTestBorders(*table, grid).code, kBorderHitTopLeft);
  // The strip starts one or two pixels before the left border plus the column width, depending on
  // whether the spacing is odd or even, so one pixel past that sum lies inside it.
  const int between = grid.x + table->borders.left + table->columns.At(0).width + 1;
  const int middle = (content.top + content.bottom) / 2 - 8;
  const BorderHit hit = HitTestBorders(*table, {between, middle});
  EXPECT_EQ(hit.code, kBorderHitColumnBorder);
  EXPECT_EQ(hit.column, 0);
  // Beyond the content rectangle the hit test returns before it looks at the strips.
  EXPECT_EQ(HitTestBorders(*table, {content.right + 5, middle}).code, kBorderHitNone);
}

}  // namespace
