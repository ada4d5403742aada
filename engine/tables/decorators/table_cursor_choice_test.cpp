/*
 * Checks the cursor choice on a laid-out table of two rows and two columns. The points are derived
 * from the table's measured rectangles instead of fixed numbers, so they follow the layout. A
 * first pass runs through zones and keys without locks, and a second takes three points with
 * everything locked.
 */
#include "engine/tables/decorators/table_cursor_choice.h"

#include <gtest/gtest.h>

#include "engine/model/runs/locked_region_set.h"
#include "engine/tables/items/table_test_page.h"

namespace {

// Every range meets a locked region.
class AllLocked : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 3; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  // The one override the cursor choice relies on. It can leave the list alone because only the
  // answer is read.
  bool CollectIntersecting(const RunRange&, std::vector<Run*>*) const override { return true; }
};

using TableCursor = TableTestPage;

TEST_F(TableCursor, CursorsByZone) {
  Lay("<table border=\"2\"><tr><td width=\"100\">a</td><td width=\"100\">b</td></tr>"
      "<tr><td>c</td><td>d</td></tr></table>");
  ViewItemTable* table = Table();
  TableState* state = State(table);
  RECT content;
  POINT grid;
  table->GetGridOrigin(&content, &grid, nullptr, nullptr);
  const RECT a = state->GetCellRect(0, 0);
  const RECT d = state->GetCellRect(1, 1);
  // One pixel past the first column's width, which lies inside the strip the hit test gives that
  // border.
  const int columnBorder = grid.x + table->borders.left + table->columns.At(0).width + 1;
  const POINT inA{(a.left + a.right) / 2, (a.top + a.bottom) / 2};
  struct Case {
    const char* name;
    POINT p;
    bool ctrl, shift;
    int cursor, answer, hoverRow, hoverColumn;
    bool inner;
  };
  // The left-edge point takes its height from cell d and so gives row 1. The point 3 below the
  // content is within the 5 still accepted. With Ctrl the column border picks the cell on its
  // right, hence column 1.
  const Case cases[] = {
      {"outside", {content.right + 20, inA.y}, false, false, kCursorIBeam, 0, -2, -2, false},
      {"in a cell", inA, false, false, kCursorArrow, 0, 0, 0, false},
      {"in a cell with Ctrl", inA, true, false, kCursorSelectCell, 1, 0, 0, false},
      {"top edge", {inA.x, content.top + 1}, false, false, kCursorSelectColumn, 1, -1, 0, false},
      {"left edge", {content.left + 1, (d.top + d.bottom) / 2}, false, false, kCursorSelectRow, 1, 1, -1, false},
      {"bottom-right corner",
       {content.right - 1, content.bottom - 1},
       false,
       false,
       kCursorResizeColumns,
       1,
       -1,
       -1,
       false},
      {"top-left corner", {content.left + 1, content.top + 1}, false, false, kCursorSizeAll, 1, -1, -1, false},
      {"just below", {inA.x, content.bottom + 3}, false, false, kCursorSizeAll, 1, -1, -1, false},
      {"column border", {columnBorder, inA.y}, false, false, kCursorResizeColumns, 1, -1, -1, true},
      {"column border with Shift", {columnBorder, inA.y}, false, true, kCursorResizeFollowing, 1, -1, -1, true},
      {"column border with Ctrl", {columnBorder, inA.y}, true, false, kCursorSelectCell, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same point serves as both p and inView, so the table must lie where its own coordinates
    // match the view's.
    const TableCursorChoice choice = ChooseTableCursor(*table, *state, nullptr, c.p, c.p, c.ctrl, c.shift);
    EXPECT_EQ(choice.cursor, c.cursor);
    EXPECT_EQ(choice.answer, c.answer);
    EXPECT_EQ(choice.hoverRow, c.hoverRow);
    EXPECT_EQ(choice.hoverColumn, c.hoverColumn);
    EXPECT_EQ(choice.onInnerBorder, c.inner);
  }

  const AllLocked locks;
  // The first two points are stopped by the table's lock after the switch, the last by the cell's
  // lock inside it.
  for (POINT p : {POINT{inA.x, content.top + 1}, POINT{columnBorder, inA.y}, inA}) {
    const TableCursorChoice choice = ChooseTableCursor(*table, *state, &locks, p, p, false, false);
    EXPECT_EQ(choice.cursor, kCursorLocked) << p.x << "," << p.y;
    EXPECT_EQ(choice.answer, 0);
  }
}

}  // namespace
