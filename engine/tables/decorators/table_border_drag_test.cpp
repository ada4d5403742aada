#include "engine/tables/decorators/table_border_drag.h"

#include <gtest/gtest.h>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_history.h"
#include "engine/tables/decorators/table_border_resize.h"
#include "engine/tables/items/table_test_page.h"

namespace {

class TableBorderDragTest : public TableTestPage {
 protected:
  void TearDown() override {
    // Runs the history keeps hold cell layouts that name the view.
    if (doc_) doc_->GetHistory().Clear();
    TableTestPage::TearDown();
  }
  bool HasUndo() {
    RunRange selection;
    doc_->GetSelection(&selection);
    EditHistory& history = doc_->GetHistory();
    if (!history.BeginUndo(selection)) return false;
    history.EndUndo();
    return true;
  }
  // A hit on the border right of the column, half way down the table.
  BorderHit ColumnBorder(ViewItemTable* table, int column, POINT* at) {
    RECT content;
    POINT grid;
    table->GetGridOrigin(&content, &grid, nullptr, nullptr);
    int x = grid.x + table->borders.left;
    for (int c = 0; c <= column; ++c) x += table->columns.At(c).width;
    *at = {x + 1, (content.top + content.bottom) / 2 - 6};
    return HitTestBorders(*table, *at);
  }
};

const char* const kThreeColumns =
    "<table border=\"1\" width=\"330\"><tr><td width=\"100\">a</td><td width=\"100\">b</td><td width=\"100\">c</td>"
    "</tr><tr><td>d</td><td>e</td><td>f</td></tr></table>";

TEST_F(TableBorderDragTest, ColumnBorderFollowsThePointerWithinItsLimits) {
  Lay(kThreeColumns);
  ViewItemTable* table = Table();
  POINT at;
  const BorderHit hit = ColumnBorder(table, 0, &at);
  ASSERT_EQ(hit.code, kBorderHitColumnBorder);
  TableBorderDrag drag;
  ASSERT_TRUE(drag.Begin(*table, hit, at));
  EXPECT_EQ(drag.type, kDragColumnBorder);
  EXPECT_EQ(drag.lines.size(), 3u) << "one band per column from the dragged one on";
  EXPECT_TRUE(drag.Update({at.x + 15, at.y}, false));
  EXPECT_EQ(drag.Distance(), 15);
  EXPECT_FALSE(drag.Update({at.x + 15, at.y + 4}, false)) << "no move across";
  // Far left: held at the column's minimum; far right: at the next one's.
  drag.Update({at.x - 500, at.y}, false);
  EXPECT_EQ(drag.lines.front().left, drag.limit.left);
  EXPECT_EQ(drag.hoverColumn, 0);
  drag.Update({at.x + 500, at.y}, false);
  EXPECT_EQ(drag.lines.front().left, drag.nextLine.left);
  EXPECT_EQ(drag.hoverColumn, 1);
  // With Shift the later columns move along, past the next one's minimum.
  drag.Update({at.x + 500, at.y}, true);
  EXPECT_EQ(drag.Distance(), 500);
  EXPECT_EQ(drag.extend, 1);
}

TEST_F(TableBorderDragTest, ReleaseWritesOnlyAfterARealMove) {
  Lay(kThreeColumns);
  ViewItemTable* table = Table();
  POINT at;
  const BorderHit hit = ColumnBorder(table, 0, &at);
  const std::string before = Body();
  struct Case {
    const char* name;
    int dx;
    bool thresholdPassed, cancelled;
  };
  const Case refused[] = {
      {"back where it began", 0, true, false},
      {"below the drag distance", 12, false, false},
      {"cancelled", 12, true, true},
  };
  for (const Case& c : refused) {
    TableBorderDrag drag;
    ASSERT_TRUE(drag.Begin(*table, hit, at));
    drag.Update({at.x + 30, at.y}, false);
    drag.Update({at.x + c.dx, at.y}, false);
    EXPECT_FALSE(drag.End(*doc_, *table, false, c.thresholdPassed, c.cancelled)) << c.name;
    EXPECT_EQ(drag.type, kDragNone);
    EXPECT_FALSE(HasUndo()) << c.name;
    EXPECT_EQ(Body(), before) << c.name;
  }
  TableBorderDrag drag;
  ASSERT_TRUE(drag.Begin(*table, hit, at));
  drag.Update({at.x + 12, at.y}, false);
  EXPECT_TRUE(drag.End(*doc_, *table, false, true, false));
  EXPECT_TRUE(HasUndo());
  EXPECT_NE(Body(), before);
}

TEST_F(TableBorderDragTest, RowBorderAndBottomEdge) {
  Lay("<table border=\"1\"><tr><td>a</td></tr><tr><td>b</td></tr></table>");
  ViewItemTable* table = Table();
  RECT content;
  POINT grid;
  table->GetGridOrigin(&content, &grid, nullptr, nullptr);
  const int rowBottom = grid.y + table->borders.top + table->GetRow(0)->height;
  const POINT at{(content.left + content.right) / 2, rowBottom + 1};
  const BorderHit hit = HitTestBorders(*table, at);
  ASSERT_EQ(hit.code, kBorderHitRowBorder);
  TableBorderDrag drag;
  ASSERT_TRUE(drag.Begin(*table, hit, at));
  EXPECT_EQ(drag.lines.size(), 2u);
  drag.Update({at.x, at.y + 9}, false);
  EXPECT_EQ(drag.lines[1].top - drag.lines[0].top, table->GetRow(1)->height) << "later rows move along";
  const int height = table->GetRow(0)->height;
  ASSERT_TRUE(drag.End(*doc_, *table, false, true, false));
  EXPECT_NE(Body().find("<td height=\"" + std::to_string(height + 9 + 2) + "\">a</td>"), std::string::npos) << Body();

  BorderHit bottom;
  bottom.code = kBorderHitBottom;
  ASSERT_TRUE(drag.Begin(*table, bottom, at));
  EXPECT_EQ(drag.type, kDragBottomEdge);
  EXPECT_EQ(drag.row, 1);
  drag.Update({at.x, -1000}, false);
  EXPECT_EQ(drag.lines.front().top, drag.limit.top);
  EXPECT_EQ(drag.hoverRow, 1);
  BorderHit none;
  EXPECT_FALSE(drag.Begin(*table, none, at));
}

}  // namespace
