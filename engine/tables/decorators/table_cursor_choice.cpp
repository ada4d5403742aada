/*
 * Picks the cursor, the hover row and column, and whether a press selects, for one point over a
 * table. The point is first compared with the content rectangle; then HitTestBorders names the
 * zone and the switch handles it, asking the table state for the row, column or cell. A cell or
 * row lock returns at once, while a table lock is applied after the switch, so cases that return
 * early skip it.
 */
#include "engine/tables/decorators/table_cursor_choice.h"

#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_border_hits.h"
#include "engine/tables/items/view_item_table.h"

namespace {

bool SpanLocked(const LockedRegionQueries* locks, Run* run) {
  // Without locked regions, or without a run to test, the span counts as unlocked.
  if (!locks || !run) return false;
  RunRange span;
  span.SetRunSpan(run, run);
  return locks->CollectIntersecting(span, nullptr);
}

// A -1 beside a real index means the whole row or column, and -1 in both means no single one. The
// -2 defaults mean that nothing was set.
void Hover(TableCursorChoice& choice, int row, int column) {
  choice.hoverRow = row;
  choice.hoverColumn = column;
}

}  // namespace

TableCursorChoice ChooseTableCursor(ViewItemTable& table, const TableState& state, const LockedRegionQueries* locks,
                                    POINT p, POINT inView, bool ctrl, bool shift) {
  TableCursorChoice choice;
  RECT content;
  POINT grid;
  table.GetGridOrigin(&content, &grid, nullptr, nullptr);
  // Up to 5 pixels below the content still pass, so that strip gets the move cursor instead of the
  // text cursor.
  if (p.x < content.left || p.x > content.right || p.y > content.bottom + 5) {
    choice.cursor = kCursorIBeam;
    return choice;
  }
  const bool inTable = p.x >= content.left && p.x <= content.right && p.y >= content.top && p.y <= content.bottom;
  const bool tableLocked = SpanLocked(locks, table.run);
  const BorderHit hit = HitTestBorders(table, p);
  // Filled by the lookups below; a row of 0 or more is read as a found cell.
  int row = -1, column = -1;
  // A cell under the point, with inflation on inner borders; locked ones
  // give the not-allowed cursor.
  auto cellHit = [&](bool inflate, bool* locked) {
    *locked = false;
    if (!state.CellAtPoint(inView, row, column, 1, inflate ? 1 : 0)) return false;
    *locked = SpanLocked(locks, state.GetCellRun(row, column));
    return true;
  };
  bool locked = false;
  switch (hit.code) {
    case kBorderHitNone:
      if (!inTable) {
        choice.cursor = kCursorSizeAll;
        Hover(choice, -1, -1);
        choice.answer = 1;
        break;
      }
      if (cellHit(false, &locked) && locked) {
        choice.cursor = kCursorLocked;
        return choice;
      }
      if (row >= 0) Hover(choice, row, column);
      choice.cursor = ctrl ? kCursorSelectCell : kCursorArrow;
      choice.answer = ctrl && row >= 0 ? 1 : 0;
      // Only a hit cell's lock counts inside the grid.
      return choice;
    case kBorderHitTop:
      choice.cursor = kCursorSelectColumn;
      // The column cursor shows even if no column is found, but then a press selects nothing.
      if (state.ColumnAtX(inView, column)) {
        Hover(choice, -1, column);
        choice.answer = 1;
      }
      break;
    case kBorderHitBottom:
      choice.cursor = kCursorResizeRows;
      Hover(choice, -1, -1);
      choice.answer = 1;
      break;
    case kBorderHitLeft:
      // Without a row the default arrow stays.
      if (!state.RowAtY(inView, row)) break;
      // The lock test covers the whole run above the row's first cell, not just that cell.
      if (Run* cell = state.GetCellRun(row, 0); cell && SpanLocked(locks, cell->parent)) {
        choice.cursor = kCursorLocked;
        return choice;
      }
      choice.cursor = kCursorSelectRow;
      Hover(choice, row, -1);
      choice.answer = 1;
      break;
    case kBorderHitRight:
    case kBorderHitBottomRight:
      choice.cursor = kCursorResizeColumns;
      Hover(choice, -1, -1);
      choice.answer = 1;
      break;
    case kBorderHitRowBorder:
    case kBorderHitColumnBorder:
      if (ctrl && cellHit(true, &locked)) {
        if (locked) {
          choice.cursor = kCursorLocked;
          return choice;
        }
        choice.cursor = kCursorSelectCell;
        Hover(choice, row, column);
        choice.answer = 1;
        break;
      }
      // With Ctrl and no cell found, a row border keeps the default arrow, while a column border
      // still offers a resize.
      if (ctrl && hit.code == kBorderHitRowBorder) break;
      choice.cursor =
          hit.code == kBorderHitRowBorder ? kCursorResizeRows : (shift ? kCursorResizeFollowing : kCursorResizeColumns);
      choice.onInnerBorder = true;
      Hover(choice, -1, -1);
      choice.answer = 1;
      break;
    default:  // the corners
      choice.cursor = kCursorSizeAll;
      Hover(choice, -1, -1);
      choice.answer = 1;
      break;
  }
  // Only the cursor and the answer are overridden; the hover and onInnerBorder stay as the switch
  // left them.
  if (tableLocked) {
    choice.cursor = kCursorLocked;
    choice.answer = 0;
  }
  return choice;
}
