/*
 * Checks the table's nested-list lookups and outline ranges on small tables laid out from markup
 * through the TableTestPage fixture. Positions and walks are compared with the lists owned by the
 * caption and cells. Points are taken from the slot rectangles that ForEachCell reports, so no
 * pixel positions are written into the tests, and the resulting runs are compared with tags
 * counted in document order.
 */
#include <gtest/gtest.h>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_test_page.h"

namespace {

class TableNestedLists : public TableTestPage {};

TEST_F(TableNestedLists, PositionsFindTheirCellOrCaptionList) {
  Lay("<table><caption>cap</caption><tr><td>one</td><td>two</td></tr></table>");
  ViewItemTable* t = Table();
  RunPos inTwo{InText(u"two"), 1};
  EXPECT_EQ(t->FindNestedList(list_.get(), &inTwo), t->GetCell(0, 1)->List());
  RunPos inCaption{InText(u"cap"), 0};
  EXPECT_EQ(t->FindNestedList(list_.get(), &inCaption), t->caption->List());
  // A position before the table's own run lies in neither the caption nor a cell, so the lookup
  // gives null.
  RunPos outside{FindTag(TAG_TABLE, 0), kOffsetBefore};
  EXPECT_EQ(t->FindNestedList(list_.get(), &outside), nullptr);
  // The top list finds the cell's list for a run inside it.
  EXPECT_EQ(list_->FindListForRun(InText(u"two")), t->GetCell(0, 1)->List());

  // The walk visits the caption's and both cells' lists; a 0 stops it.
  struct Count {
    int lists = 0;
    // Higher than the number of lists here, so the first walk runs to its end.
    int stopAt = 100;
  } count;
  auto visit = [](ViewBlockList*, const void*, void* user) {
    auto* c = static_cast<Count*>(user);
    // The visit is counted before the test, so the list that stops the walk is included: with
    // stopAt 2, the second visit returns 0 and lists stays at 2.
    return ++c->lists >= c->stopAt ? 0 : 1;
  };
  EXPECT_EQ(t->ForEachNestedList(list_.get(), visit, &count), 1);
  EXPECT_EQ(count.lists, 3);
  count = {0, 2};
  EXPECT_EQ(t->ForEachNestedList(list_.get(), visit, &count), 0);
  EXPECT_EQ(count.lists, 2);
}

TEST_F(TableNestedLists, OutlineIdsMarkRowsAndCells) {
  Lay("<table cellspacing=\"0\"><tr outlineid=\"5\"><td>a</td></tr><tr outlineid=\"05\"><td>b</td></tr>"
      "<tr outlineid=\"6\"><td>c</td></tr><tr><td outlineid=\"2\">d</td><td outlineid=\"2\">e</td><td>f</td></tr>"
      "</table>");
  ViewItemTable* t = Table();
  State(t);
  // The middle of a cell's slot, in view coordinates.
  auto middleOf = [&](int row, int column) {
    struct Want {
      int row, column;
      POINT at;
    } want{row, column, {-1, -1}};
    // The callback captures nothing; the wanted cell goes in and its middle comes back through the
    // user pointer. With no match the point stays at (-1, -1).
    t->ForEachCell(
        [](ViewItemTableCell*, const RECT& slot, int r, int c, int, int, void* user) {
          auto* w = static_cast<Want*>(user);
          if (r == w->row && c == w->column) w->at = {(slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2};
          return 1;
        },
        &want);
    return want.at;
  };
  ::Run* first = nullptr;
  ::Run* last = nullptr;
  ASSERT_TRUE(t->FindOutlineRunRange(middleOf(0, 0), &first, &last));
  EXPECT_EQ(first, FindTag(TAG_TR, 0));
  EXPECT_EQ(last, FindTag(TAG_TR, 1));  // "05" is 5 too; "6" ends the range
  // This row has no id of its own, so the cells' ids are used. Rows 0 to 2 hold one TD each, which
  // makes "d" TD 3 and "e" TD 4; "f" has no id and ends the range.
  ASSERT_TRUE(t->FindOutlineRunRange(middleOf(3, 0), &first, &last));
  EXPECT_EQ(first, FindTag(TAG_TD, 3));
  EXPECT_EQ(last, FindTag(TAG_TD, 4));
  EXPECT_FALSE(t->FindOutlineRunRange(POINT{-50, -50}, &first, &last));
  EXPECT_FALSE(t->IsAnyRowTranslated());
  EXPECT_FALSE(t->IsAnyPartTranslated());
}

class TableRunQueries : public TableTestPage {
 protected:
  // The middle of the slot of the cell at (row, column).
  POINT Middle(ViewItemTable* table, int row, int column) {
    struct Find {
      int row, column;
      POINT p{-1, -1};
    } find{row, column};
    table->ForEachCell(
        [](ViewItemTableCell*, const RECT& slot, int r, int c, int, int, void* user) {
          auto* f = static_cast<Find*>(user);
          if (r != f->row || c != f->column) return 1;
          f->p = POINT{(slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2};
          // The 0 ends the walk once the cell is found.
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
  ASSERT_TRUE(table->FindOutlineRunRange(Middle(table, 0, 0), &first, &last));
  EXPECT_EQ(first, FindTag(TAG_TR, 0));
  EXPECT_EQ(last, FindTag(TAG_TR, 1));
  // The next row has no id, so the range is this one row and first equals last.
  ASSERT_TRUE(table->FindOutlineRunRange(Middle(table, 2, 0), &first, &last));
  EXPECT_EQ(first, FindTag(TAG_TR, 2));
  EXPECT_EQ(last, FindTag(TAG_TR, 2));
  ASSERT_TRUE(table->FindOutlineRunRange(Middle(table, 3, 0), &first, &last));
  EXPECT_EQ(first, FindTag(TAG_TD, 3));
  EXPECT_EQ(last, FindTag(TAG_TD, 4));
  // Neither the row nor its cell has an id, so there is no range.
  EXPECT_FALSE(table->FindOutlineRunRange(Middle(table, 4, 0), &first, &last));
  EXPECT_FALSE(table->IsAnyRowTranslated());
  EXPECT_FALSE(table->IsAnyPartTranslated());
}

}  // namespace
