/*
 * Lays out one five-row table with ids on rows, on cells and on neither, and checks the outline
 * range found from the middle of chosen cells.
 */
#include "engine/tables/table_run_queries.h"

#include <gtest/gtest.h>

#include "engine/model/names/tag_ids.h"
#include "engine/tables/table_test_page.h"

namespace {

class TableRunQueries : public TableTestPage {
 protected:
  // The middle of the slot of the cell at (row, column).
  POINT Middle(ViewItemTable* table, int row, int column) {
    struct Find {
      int row, column;
      // Stays at (-1, -1) when the walk does not meet the wanted row and column.
      POINT p{-1, -1};
    } find{row, column};
    table->ForEachCell(
        [](ViewItemTableCell*, const RECT& slot, int r, int c, int, int, void* user) {
          auto* f = static_cast<Find*>(user);
          if (r != f->row || c != f->column) return 1;
          f->p = POINT{(slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2};
          return 0;
        },
        &find);
    return find.p;
  }
};

TEST_F(TableRunQueries, OutlineGroupsRunAlongRowsOrCells) {
  Lay("<table><tr outlineid=\"3\"><td>a</td></tr><tr outlineid=\"3\"><td>b</td></tr>"
      "<tr outlineid=\"4\"><td>c</td></tr>"
      "<tr><td outlineid=\"5\">d</td><td outlineid=\"5\">e</td><td outlineid=\"6\">f</td></tr>"
      "<tr><td>g</td></tr></table>",
      600);
  ViewItemTable* table = Table();
  ASSERT_NE(table, nullptr);
  State(table);
  ::Run* first = nullptr;
  ::Run* last = nullptr;
  ASSERT_TRUE(FindOutlineRunRange(*table, Middle(table, 0, 0), &first, &last));
  EXPECT_EQ(first, FindTag(TAG_TR, 0));
  EXPECT_EQ(last, FindTag(TAG_TR, 1));
  // The row with id 4 is followed by a row without one, so the range is that single row.
  ASSERT_TRUE(FindOutlineRunRange(*table, Middle(table, 2, 0), &first, &last));
  EXPECT_EQ(first, FindTag(TAG_TR, 2));
  EXPECT_EQ(last, FindTag(TAG_TR, 2));
  ASSERT_TRUE(FindOutlineRunRange(*table, Middle(table, 3, 0), &first, &last));
  // Tags are counted from zero over the page: a, b and c are 0 to 2, so d is 3 and e is 4, and f's
  // different id ends the group.
  EXPECT_EQ(first, FindTag(TAG_TD, 3));
  EXPECT_EQ(last, FindTag(TAG_TD, 4));
  EXPECT_FALSE(FindOutlineRunRange(*table, Middle(table, 4, 0), &first, &last));
  EXPECT_FALSE(IsAnyRowTranslated(*table));
  EXPECT_FALSE(IsAnyPartTranslated(*table));
}

}  // namespace
