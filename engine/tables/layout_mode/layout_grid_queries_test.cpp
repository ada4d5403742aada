/*
 * Asks the row, column and cell questions of LayoutGridQueries about grids built from small HTML
 * tables. The fixture opens a table and fills its one grid from it; the queries object keeps a
 * reference to that grid. A new queries object is therefore made after each Build, while a flag
 * set later on a cell's run shows through the object already there.
 */
#include "engine/tables/layout_mode/layout_grid_queries.h"

#include <gtest/gtest.h>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class LayoutGrid : public EditTestPage {
 protected:
  // Clear comes first because a test may fill the same grid several times. A failed assertion here
  // leaves only Build, not the test that called it.
  void Build(const std::string& table) {
    Open(table);
    grid_.Clear();
    grid_.Init(&doc_->GetRunFactory(), false);
    ASSERT_EQ(grid_.BuildFromTable(FindTag(TAG_TABLE, 0)), 1);
  }
  TableGridModel grid_;
};

TEST_F(LayoutGrid, TheAutostretchColumnIsTheFirstWhoseFirstWidthIsAHundredPercent) {
  Build(
      "<table><tr><td width=\" 100% \">a</td><td width=\"50%\">b</td><td>c</td></tr>"
      "<tr><td>d</td><td width=\"100%\">e</td><td width=\"100%\">f</td></tr></table>");
  LayoutGridQueries q(grid_);
  // Blanks around "100%" do not matter. Column 1 fails because its first width is 50%; column 2
  // has no width in the first row, so the second row decides.
  EXPECT_TRUE(q.IsAutostretchColumn(0));
  EXPECT_FALSE(q.IsAutostretchColumn(1));
  EXPECT_TRUE(q.IsAutostretchColumn(2));
  EXPECT_EQ(q.FindAutostretchColumn(), 0);
  Build("<table><tr><td width=\"20\">a</td></tr></table>");
  EXPECT_EQ(LayoutGridQueries(grid_).FindAutostretchColumn(), -1);
}

TEST_F(LayoutGrid, SpacerRowsAndColumnsCarryOnlySpacerSizes) {
  // No BORDER or CELLPADDING: inset 2, spacer rows 5 high.
  Build(
      "<table><tr><td colspan=\"2\">a</td><td width=\"1\"></td></tr>"
      "<tr><td height=\"5\"><img src=\"s.gif\" height=\"1\"></td><td></td><td></td></tr></table>");
  LayoutGridQueries q(grid_);
  EXPECT_TRUE(q.IsSpacerRow(1));
  EXPECT_FALSE(q.IsSpacerRow(0));
  EXPECT_TRUE(q.IsSpacerColumn(2));
  EXPECT_FALSE(q.IsSpacerColumn(1));
  EXPECT_TRUE(q.IsCellFree(*grid_.rows[1]->cells[0]));
  EXPECT_FALSE(q.IsCellFree(*grid_.rows[0]->cells[0]));

  // Height 6 misses the 5 of a spacer row, and in the next table an empty row without HEIGHT is no
  // spacer row either.
  Build("<table><tr><td>a</td></tr><tr><td height=\"6\"></td></tr></table>");
  EXPECT_FALSE(LayoutGridQueries(grid_).IsSpacerRow(1));
  Build("<table><tr><td>a</td></tr><tr><td></td></tr></table>");
  EXPECT_FALSE(LayoutGridQueries(grid_).IsSpacerRow(1));
}

TEST_F(LayoutGrid, EmptyRowsAndColumnsAndTheFlag) {
  Build("<table><tr><td></td><td><img src=\"s.gif\" height=\"1\"></td></tr><tr><td></td><td>x</td></tr></table>");
  LayoutGridQueries q(grid_);
  EXPECT_TRUE(q.IsColumnEmpty(0, false, false));
  EXPECT_FALSE(q.IsColumnEmpty(1, false, true));
  EXPECT_FALSE(q.IsRowEmpty(0, false));
  grid_.rows[0]->cells[0]->cellRun->internalAttrs.SetString(ATTR_LAYOUT_CELL, u"1");
  EXPECT_FALSE(q.IsColumnEmpty(0, false, false));
  EXPECT_TRUE(q.IsColumnEmpty(0, true, false));

  Build("<table><tr><td></td><td><img src=\"s.gif\" height=\"1\"></td></tr></table>");
  LayoutGridQueries spacers(grid_);
  EXPECT_FALSE(spacers.IsColumnEmpty(1, false, false));
  EXPECT_TRUE(spacers.IsColumnEmpty(1, false, true));
  // Rows have no switch for spacer cells, so the image alone keeps this row from being empty.
  EXPECT_FALSE(spacers.IsRowEmpty(0, true));
}

}  // namespace
