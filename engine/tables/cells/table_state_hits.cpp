// Hit tests over the slots, moving a cell position by arrow key, and the
// inverted frames that show the selection.
#include <algorithm>

#include "engine/layout/items/view_item.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "foundation/drawing/dc32.h"

namespace {

// The right and bottom edges are excluded, so a point on the border of two adjoining cells belongs
// to one of them.
bool HoldsPoint(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT Inflate(RECT r, int dx, int dy) { return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

}  // namespace

bool TableState::RowAtY(POINT p, int& row) const {
  for (int i = 0; i < SlotRows(); ++i)
    for (int j = 0; j < SlotColumns(i); ++j) {
      const CorvelCellState& slot = Slot(i, j);
      if (RectIsEmpty(slot.rect)) continue;
      // The lower edge is included, so a point on the border of two rows goes to the upper one.
      // The height is the slot's rowHeight, not the bottom of its rectangle.
      if (p.y >= slot.rect.top && p.y <= slot.rect.top + slot.rowHeight) {
        row = i;
        return true;
      }
      // One slot with a non-empty rectangle is enough to place a row.
      break;
    }
  return false;
}

bool TableState::ColumnAtX(POINT p, int& column) const {
  for (int i = 0; i < SlotRows(); ++i)
    for (int j = 0; j < SlotColumns(i); ++j) {
      const CorvelCellState& slot = Slot(i, j);
      // Unlike RowAtY, the search goes on through the row and into later rows, so a column with no
      // usable rectangle in one row can be found in another.
      if (RectIsEmpty(slot.rect)) continue;
      if (p.x >= slot.rect.left && p.x <= slot.rect.left + slot.columnWidth) {
        column = j;
        return true;
      }
    }
  return false;
}

bool TableState::CellAtPoint(POINT p, int& row, int& column, int exactOnly, int inflate) const {
  // For a point outside the table, picks the nearest edge cell unless an exact hit is required. A
  // point inside the box falls through to the exact test.
  if (!exactOnly && SlotRows() > 0 && SlotColumns(0) > 0 && SlotColumns(SlotRows() - 1) > 0) {
    const RECT& first = Slot(0, 0).rect;
    const RECT& last = Slot(SlotRows() - 1, SlotColumns(SlotRows() - 1) - 1).rect;
    const RECT box{first.left, first.top, last.right, last.bottom};
    if (!HoldsPoint(box, p)) {
      int r = 0, c = 0;
      if (p.y < box.top)
        r = 0;
      else if (p.y >= box.bottom)
        r = 0xFFFF;
      else
        RowAtY(p, r);
      if (p.x < box.left)
        c = 0;
      else if (p.x >= box.right)
        c = 0xFFFF;
      else
        ColumnAtX(p, c);
      ClampCell(r, c);
      row = r;
      column = c;
      return true;
    }
  }
  bool found = false;
  for (int i = 0; i < SlotRows(); ++i)
    for (int j = 0; j < SlotColumns(i); ++j) {
      const RECT r = inflate ? Inflate(Slot(i, j).rect, inflate, inflate) : Slot(i, j).rect;
      // The scan doesn't stop at a hit, so with overlapping inflated rectangles the later slot
      // wins. Cells at x 0 to 10 and 10 to 20, inflated by 2, both hold x = 9, and the right one
      // is returned.
      if (HoldsPoint(r, p)) {
        row = i;
        column = j;
        found = true;
      }
    }
  return found;
}

bool TableState::PointNearCell(POINT p, int row, int column, SIZE margins) const {
  if (!InGrid(row, column)) return false;
  const RECT own = Slot(row, column).rect;
  int overRow = -1, overColumn = -1;
  if (CellAtPoint(p, overRow, overColumn, 1, 0) && (overRow != row || overColumn != column)) {
    RECT both = RectUnion(own, Slot(overRow, overColumn).rect);
    // Centres the union of both cells on the own cell. With own 0 to 20 and the other 20 to 120 in
    // x, the union's centre 60 moves to 10, giving -50 to 70: x = 30 passes and x = 80 fails. The
    // margins must then hold the point as well.
    const int dx = (own.left + own.right) / 2 - (both.left + both.right) / 2;
    const int dy = (own.top + own.bottom) / 2 - (both.top + both.bottom) / 2;
    if (!HoldsPoint(RectOffset(both, dx, dy), p)) return false;
  }
  return HoldsPoint(Inflate(own, margins.cx, margins.cy), p);
}

void TableState::FindCoveringCell(int& row, int& column) const {
  ClampCell(row, column);
  if (!InGrid(row, column) || Slot(row, column).cell) return;
  // Only the nearest cell above is tried; if its span falls short, the search turns to the left.
  for (int i = row - 1; i >= 0; --i) {
    if (!GetCell(i, column)) continue;
    if (i + RowSpanAt(i, column) - 1 >= row) {
      row = i;
      return;
    }
    break;
  }
  for (int j = column - 1; j >= 0; --j) {
    if (!GetCell(row, j)) continue;
    if (j + ColumnSpanAt(row, j) - 1 >= column) {
      column = j;
      return;
    }
    break;
  }
  // A slot inside a merged block has no cell straight above or to the left, so the search goes
  // diagonally. For a 3 by 3 cell at (0, 0) and slot (1, 2), it tries (0, 1), then (-1, 0), which
  // clamps to (0, 0), whose span reaches both ways.
  int r = row - 1, c = column - 1;
  for (int steps = 0; steps < SlotRows() + columnCount; ++steps) {
    int cr = r, cc = c;
    ClampCell(cr, cc);
    if (GetCell(cr, cc)) {
      if (cr + RowSpanAt(cr, cc) - 1 >= row && cc + ColumnSpanAt(cr, cc) - 1 >= column) {
        row = cr;
        column = cc;
      }
      return;
    }
    if (cr == 0 && cc == 0) return;
    r = cr - 1;
    c = cc - 1;
  }
}

bool TableState::MoveCellByKey(int& row, int& column, int key, int count, int wrap) const {
  const int startRow = row, startColumn = column;
  const int lastRow = rowCount - 1, lastColumn = columnCount - 1;
  switch (key) {
    case kKeyLeft:
      column -= count;
      // Wrapping moves on in the other direction too: left from (0, 0) ends at the last row and
      // last column.
      if (wrap && column < 0) {
        if (--row < 0) row = lastRow;
        column = lastColumn;
      }
      // Going left or up into a merged cell lands on the slot that holds it.
      FindCoveringCell(row, column);
      break;
    case kKeyUp:
      row -= count;
      if (wrap && row < 0) {
        if (--column < 0) column = lastColumn;
        row = lastRow;
      }
      FindCoveringCell(row, column);
      break;
    case kKeyRight:
      // Going right or down skips covered slots instead. FindCoveringCell would lead from a merged
      // cell's own covered slots straight back to where the move began.
      column += count;
      if (wrap && column > lastColumn) {
        if (++row > lastRow) row = 0;
        column = 0;
      }
      while (column < columnCount && InGrid(row, column) && !Slot(row, column).cell) ++column;
      break;
    case kKeyDown:
      row += count;
      if (wrap && row > lastRow) {
        if (++column > lastColumn) column = 0;
        row = 0;
      }
      while (row < rowCount && InGrid(row, column) && !Slot(row, column).cell) ++row;
      break;
    default: break;
  }
  // Without wrap, a step over the edge is clamped back, so a move that gets nowhere returns false.
  ClampCell(row, column);
  return row != startRow || column != startColumn;
}

bool TableState::DrawSlots(CDC32* dc, bool changesOnly) {
  // Has to come before the loop, which reads the marks the deferred range sets.
  ApplyPendingRange();
  CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
  bool drew = false;
  for (auto& row : rows_)
    for (CorvelCellState& slot : row) {
      const bool draw = changesOnly ? slot.togglePending || slot.erasePending : slot.selected != 0;
      if (!draw) continue;
      // The flags are used up even when the rectangle is empty and no frame is drawn.
      slot.togglePending = slot.erasePending = 0;
      if (RectIsEmpty(slot.rect)) continue;
      ViewItem::DrawXorFrame(dc, &slot.rect, &pen);
      drew = true;
    }
  return drew;
}

bool TableState::DrawSelection(CDC32* dc) { return DrawSlots(dc, false); }

bool TableState::DrawSelectionChanges(CDC32* dc) { return DrawSlots(dc, true); }
