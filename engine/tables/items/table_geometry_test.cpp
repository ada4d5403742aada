#include <gtest/gtest.h>

#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/table_test_page.h"

namespace {

// Two columns of 50 and two rows of 30 from (100, 100), spacing s and
// border 1; the table rectangle reaches round the grid.
TableGeometry Grid(int spacing) {
  TableGeometry g;
  g.Reset(RECT{100, 100, 100 + 2 + 100 + spacing, 100 + 2 + 60 + spacing}, nullptr, nullptr);
  g.cellSpacing = spacing;
  const int ox = 101 + (spacing + 1) / 2, oy = 101 + (spacing + 1) / 2;
  g.SetBands(ox, {50, 50}, oy, {30, 30}, spacing, spacing);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const auto& cb = g.columnBounds[static_cast<size_t>(c)];
      const auto& rb = g.rowBounds[static_cast<size_t>(r)];
      g.AddCellRect(RECT{cb.first, rb.first, cb.last, rb.last}, r, c, 1, nullptr);
    }
  return g;
}

TEST(TableGeometry, BandsAndCellsAtPoints) {
  TableGeometry g = Grid(4);
  // Column 0 runs 105..151, column 1 155..201: x 153 lies in the gap.
  EXPECT_EQ(g.columnBounds[0].first, 105);
  EXPECT_EQ(g.columnBounds[0].last, 151);
  EXPECT_EQ(g.columnBounds[1].first, 155);
  EXPECT_EQ(g.GetBandsAt(153, 120, false).left, 105);
  EXPECT_EQ(g.GetBandsAt(153, 120, true).left, 155);
  int row = 0, column = 0;
  EXPECT_FALSE(g.CellAtPoint(POINT{153, 120}, row, column, false));
  EXPECT_EQ(row, -2);
  EXPECT_TRUE(g.CellAtPoint(POINT{153, 120}, row, column, true));
  EXPECT_EQ(column, 1);
  // The border band of a cell and the grid between cells.
  EXPECT_TRUE(g.CellBorderAt(POINT{106, 120}, row, column, 2, false));
  EXPECT_FALSE(g.CellBorderAt(POINT{120, 120}, row, column, 2, false));
  // In the gap, the cell whose border reaches the point: column 1 from 153.
  EXPECT_TRUE(g.CellBorderAt(POINT{153, 120}, row, column, 2, false));
  EXPECT_EQ(column, 1);
  EXPECT_FALSE(g.CellBorderAt(POINT{400, 400}, row, column, 2, false));
}

TEST(TableGeometry, NoSpacingConstrainsNothing) {
  TableGeometry g = Grid(0);
  POINT p{150, 131};
  EXPECT_TRUE(g.ConstrainPoint(p, true, true));
  EXPECT_EQ(p.x, 150);
  POINT corner{103, 102};
  EXPECT_TRUE(g.ConstrainSecondCorner(150, 131, corner));
  EXPECT_EQ(corner.x, 103);
  EXPECT_TRUE(g.CanPlaceRect(RECT{150, 131, 103, 102}));
}

TEST(TableGeometry, PointsKeepOutOfTheSpacing) {
  TableGeometry g = Grid(4);
  // Just inside the leading spacing zone of column 1 moves back to its edge.
  POINT p{156, 120};
  EXPECT_TRUE(g.ConstrainPoint(p, true, true));
  EXPECT_EQ(p.x, 155);
  POINT q{158, 120};
  g.ConstrainPoint(q, true, true);
  EXPECT_EQ(q.x, 159);
  EXPECT_TRUE(g.CanPlaceRect(RECT{105, 105, 140, 120}));
  EXPECT_FALSE(g.CanPlaceRect(RECT{106, 105, 140, 120}));
  // A rectangle reaching out of the grid overlaps it.
  EXPECT_TRUE(g.OverlapsCells(RECT{0, 0, 10, 10}, RECT{0, 0, 0, 0}));
  EXPECT_TRUE(g.OverlapsCells(RECT{110, 110, 120, 120}, RECT{0, 0, 0, 0}));
  EXPECT_FALSE(g.OverlapsCells(RECT{110, 110, 120, 120}, g.GetCellRect(0, 0)));
}

TEST(TableGeometry, SpacerRowsAndColumnsAreLeftOut) {
  TableGeometry g = Grid(4);
  g.spacerRow = 1;
  EXPECT_EQ(g.GetGridRect(true).bottom, g.gridRect.bottom - 5);
  g.spacerColumn = 1;
  EXPECT_EQ(g.GetGridRect(true).right, g.gridRect.right - 5);
  // The outer rectangle loses only the bottom.
  EXPECT_EQ(g.GetOuterRect(true).bottom, g.outerRect.bottom - 5);
  EXPECT_EQ(g.GetOuterRect(true).right, g.outerRect.right);
  EXPECT_FALSE(g.IsCellCounted(1, 0));
  EXPECT_TRUE(g.IsCellCounted(-1, -1));
  GeometryCellIterator it(&g, false, true, false);
  RECT r;
  ::Run* run;
  int items = 0;
  while (it.Next(r, run)) ++items;
  EXPECT_EQ(items, 3);  // the grid and row 0's two cells
}

TEST(TableGeometry, SnapsWithinEightAndTwelvePixels) {
  struct Case {
    POINT at;
    int snappedX, snappedY;
    LONG x, y;
  } cases[] = {
      {{105 + 8, 80}, 1, 0, 105, 80},
      {{105 + 9, 80}, 0, 0, 114, 80},
      {{60, 105 + 12}, 0, 1, 60, 105},
      {{60, 105 + 13}, 0, 0, 60, 118},
  };
  TableGeometry g = Grid(4);
  for (const Case& c : cases) {
    POINT p = c.at;
    int sx = 0, sy = 0;
    g.SnapPointToCells(p, false, sx, sy, true, false);
    EXPECT_EQ(sx, c.snappedX) << c.at.x << "," << c.at.y;
    EXPECT_EQ(sy, c.snappedY) << c.at.x << "," << c.at.y;
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
  // Two tables with left edges 4 px either side: the first met wins.
  TableGeometry a = Grid(4), b = Grid(4);
  a.outerRect = RECT{96, 0, 300, 50};
  b.outerRect = RECT{104, 0, 300, 50};
  POINT p{100, 25};
  int sx = 0, sy = 0;
  SnapPointToTables(p, {&a, &b}, sx, sy);
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(p.x, 96);
}

using TableGeometryOfLayout = TableTestPage;

TEST_F(TableGeometryOfLayout, ReadFromALaidOutTable) {
  Lay("<table cellspacing=\"4\"><tr><td>a</td><td>bb</td></tr><tr><td></td><td>c</td></tr></table>");
  ViewItemTable* t = Table();
  TableGeometry g;
  FillTableGeometry(t, &g);
  ASSERT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.cellSpacing, 4);
  EXPECT_EQ(g.border, 1);
  EXPECT_EQ(g.columnBounds.size(), 2u);
  // Each cell's rectangle is its column's and row's band.
  const RECT b = g.GetCellRect(0, 1);
  EXPECT_EQ(b.left, g.columnBounds[1].first);
  EXPECT_EQ(b.right, g.columnBounds[1].last);
  EXPECT_EQ(b.top, g.rowBounds[0].first);
  EXPECT_EQ(b.bottom, g.rowBounds[0].last);
  // The empty cell is not there for snapping and hit tests.
  EXPECT_FALSE(g.IsCellCounted(1, 0));
  EXPECT_TRUE(g.IsCellCounted(1, 1));
  int row = -1, column = -1;
  ASSERT_TRUE(g.CellAtPoint(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, row, column, false));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 1);
}

}  // namespace
