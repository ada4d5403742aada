// The grid surgery of the layout-table manager: filling free slots, moving
// edges, inserting and resizing rows and columns at the table's edges, and
// lifting cells out as boxes. None of it opens a recorded edit of its own.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

namespace {

// One document change over the run's span.
template <class Change>
bool ChangeOver(CorvelDoc& doc, Run* run, const Change& change) {
  RunRange span;
  span.SetRunSpan(run, run);
  // If the edit cannot begin, the change is not run at all.
  if (FAILED(doc.BeginRangeEdit(span))) return false;
  const bool ok = change();
  // The commit comes first in the expression, so that an edit once begun is closed even when the
  // change reports failure.
  return SUCCEEDED(doc.CommitRangeEdit(span, 1, 0)) && ok;
}

}  // namespace

// Gives each grid slot that no cell covers a new empty cell with a rectangle. The flag makes later
// calls return at once, and it is set even if some cells could not be created.
void TableCellRectManager::FillMissingCells() {
  if (cellsCompleted_) return;
  for (unsigned c = 0; c < grid_.columnCount; ++c)
    for (unsigned r = 0; r < grid_.rowCount; ++r) {
      if (grid_.CellAt(c, r)) continue;
      TableGridRow* row = grid_.RowAt(r);
      Run* td = row ? doc_.GetRunFactory().CreateElement(TAG_TD, nullptr, nullptr) : nullptr;
      if (!td) continue;
      td->internalAttrs.Erase(ATTR_PARA_COLLAPSIBLE);
      td->internalAttrs.Erase(ATTR_LAYOUT_CELL);
      auto node = std::make_unique<TableGridCell>();
      node->cellRun = td;
      node->column = c;
      TableGridCell* added = nullptr;
      // The edit spans the row, or the whole table when the row has no run of its own.
      Run* holder = row->rowRun ? row->rowRun : table_;
      ChangeOver(doc_, holder, [&] {
        added = grid_.InsertCellSorted(row, std::move(node));
        return true;
      });
      int left = 0;
      int right = 0;
      int top = 0;
      int bottom = 0;
      // The new cell takes its place from the extents of its column and row, since it has no
      // rectangle to start from.
      ColumnExtent(c, &left, &right);
      RowExtent(r, &top, &bottom);
      rects_[added] = RECT{left, top, right, bottom};
    }
  grid_.Renumber();
  cellsCompleted_ = true;
}

// Moves recorded rectangles only; the grid and the document stay as they are. A cell that starts
// above fromRow is neither moved nor stretched, even if it reaches past it.
void TableCellRectManager::ShiftRowsDown(unsigned fromRow, int dy) {
  for (auto& [cell, rect] : rects_)
    if (cell->row && cell->row->index >= fromRow) {
      rect.top += dy;
      rect.bottom += dy;
    }
}

void TableCellRectManager::ShiftColumnsRight(unsigned fromColumn, int dx) {
  for (auto& [cell, rect] : rects_)
    if (cell->column >= fromColumn) {
      rect.left += dx;
      rect.right += dx;
    }
}

// Adds a row of new cells below the given row, or at the top of the table for -1. Rows further
// down are not moved here; GrowTableToFit does that itself for the spacer row.
bool TableCellRectManager::InsertRowAfter(int height, int row) {
  return ChangeOver(doc_, table_, [&] {
    int top = 0;
    int bottom = 0;
    if (row >= 0) RowExtent(static_cast<unsigned>(row), &top, &bottom);
    const int newTop = row >= 0 ? bottom + Spacing() : tableRect_.top + Spacing();
    // The old rectangles move before the insertion, while the new cells have none that could move
    // along. A height of 20 with a spacing of 4 moves them by 24.
    if (row < 0) ShiftRowsDown(0, height + Spacing());
    if (!grid_.InsertRowWithNewCells(row)) return false;
    const unsigned added = static_cast<unsigned>(row + 1);
    for (const auto& cell : grid_.RowAt(added)->cells) {
      int left = 0;
      int right = 0;
      ColumnExtent(cell->column, &left, &right);
      rects_[cell.get()] = RECT{left, newTop, right, newTop + height};
    }
    return SetRowHeight(added, height, false, false);
  });
}

// Works like InsertRowAfter, with -1 for the left edge of the table. Columns to the right of an
// inserted one are left to the caller to move.
bool TableCellRectManager::InsertColumnAfter(int width, int column) {
  return ChangeOver(doc_, table_, [&] {
    int left = 0;
    int right = 0;
    if (column >= 0) ColumnExtent(static_cast<unsigned>(column), &left, &right);
    const int newLeft = column >= 0 ? right + Spacing() : tableRect_.left + Spacing();
    if (column < 0) ShiftColumnsRight(0, width + Spacing());
    if (!grid_.InsertColumnWithNewCells(column)) return false;
    const unsigned added = static_cast<unsigned>(column + 1);
    for (unsigned r = 0; r < grid_.rowCount; ++r) {
      TableGridCell* cell = grid_.CellAt(added, r);
      // Skips cells that merely reach across the new column, and new cells that got their
      // rectangle in an earlier row.
      if (!cell || cell->column != added || rects_.count(cell)) continue;
      int top = 0;
      int bottom = 0;
      RowExtent(r, &top, &bottom);
      rects_[cell] = RECT{newLeft, top, newLeft + width, bottom};
    }
    return SetColumnWidth(added, false, width, false, false);
  });
}

// Gives -1 for a table without rows. A lone row is returned even if it is a spacer row.
int TableCellRectManager::LastNonSpacerRow() const {
  if (grid_.rowCount == 0) return -1;
  const unsigned last = grid_.rowCount - 1;
  return static_cast<int>(Queries().IsSpacerRow(last) && last > 0 ? last - 1 : last);
}

// Moves the top or bottom edge of the table by delta. An empty edge row takes the change itself.
// An occupied one cannot shrink, and growth goes into a new row beyond it.
bool TableCellRectManager::ResizeRows(bool atTop, int delta) {
  if (delta == 0) return true;
  const int edge = atTop ? 0 : LastNonSpacerRow();
  if (edge < 0) return false;
  const unsigned row = static_cast<unsigned>(edge);
  if (!Queries().IsRowEmpty(row, false)) {
    if (delta < 0) return false;
    return InsertRowAfter(delta, atTop ? -1 : edge);
  }
  int top = 0;
  int bottom = 0;
  RowExtent(row, &top, &bottom);
  const int height = bottom - top;
  // A row of height 30 with a delta of -10 becomes 20. With -30 or less it does not fit this case
  // and is deleted below.
  if (delta >= 0 || -delta < height) return SetRowHeight(row, height + delta, true, true);
  // Shrinking by the whole row: it goes, and the widths it carried move to
  // rows that stay.
  std::vector<bool> autostretch(grid_.columnCount);
  std::vector<int> widths(grid_.columnCount);
  // Measured before the row goes, since its cells may be the ones that carry the widths.
  for (unsigned c = 0; c < grid_.columnCount; ++c) {
    autostretch[c] = Queries().IsAutostretchColumn(c);
    int left = 0;
    int right = 0;
    ColumnExtent(c, &left, &right);
    widths[c] = right - left;
  }
  DeleteRow(row, true);
  for (unsigned c = 0; c < grid_.columnCount && c < widths.size(); ++c)
    if (!SetColumnWidth(c, autostretch[c], widths[c], true, false)) return false;
  // What is left over is taken from the next edge row: a height of 30 and a delta of -50 leave
  // -20. If that row is occupied the call fails, with the first row already gone.
  if (height + delta < 0) return ResizeRows(atTop, height + delta);
  return true;
}

bool TableCellRectManager::ResizeColumns(bool atLeft, int delta) {
  if (delta == 0) return true;
  if (grid_.columnCount == 0) return false;
  // In a table that is not nested, autostretch columns are first fixed at their present width.
  // They stay fixed even if the resize then fails on an occupied column.
  if (!IsNested()) {
    bool fixed = false;
    for (unsigned c = 0; c < grid_.columnCount; ++c) {
      if (!Queries().IsAutostretchColumn(c)) continue;
      int left = 0;
      int right = 0;
      ColumnExtent(c, &left, &right);
      if (!SetColumnWidth(c, false, right - left, true, false)) return false;
      fixed = true;
    }
    if (fixed) SetTableWidth(true);
  }
  // Unlike ResizeRows, this takes the outermost column even when it is a spacer column.
  const unsigned column = atLeft ? 0 : grid_.columnCount - 1;
  if (!Queries().IsColumnEmpty(column, false, false)) {
    if (delta < 0) return false;
    if (!InsertColumnAfter(delta, atLeft ? -1 : static_cast<int>(column))) return false;
    SetTableWidth(true);
    return true;
  }
  int left = 0;
  int right = 0;
  ColumnExtent(column, &left, &right);
  const int width = right - left;
  if (delta >= 0 || -delta < width) {
    if (!SetColumnWidth(column, false, width + delta, true, true)) return false;
  } else {
    // The heights are saved before the deletion and written back after it, because the cells of
    // the deleted column may have carried them.
    std::vector<int> heights(grid_.rowCount);
    for (unsigned r = 0; r < grid_.rowCount; ++r) {
      int top = 0;
      int bottom = 0;
      RowExtent(r, &top, &bottom);
      heights[r] = bottom - top;
    }
    DeleteColumn(column, true);
    for (unsigned r = 0; r < grid_.rowCount && r < heights.size(); ++r) SetRowHeight(r, heights[r], true, false);
    if (width + delta < 0 && !ResizeColumns(atLeft, width + delta)) return false;
  }
  SetTableWidth(true);
  return true;
}

// Extends the bottom and right edges until the rectangle fits; the top and left edges are not
// moved. If the width cannot grow, the added height remains.
bool TableCellRectManager::GrowTableToFit(const RECT& rect) {
  if (grid_.rowCount == 0 || grid_.columnCount == 0) return false;
  const bool spacerRow = Queries().IsSpacerRow(grid_.rowCount - 1);
  int limit = tableRect_.bottom;
  if (spacerRow) {
    int top = 0, bottom = 0;
    RowExtent(grid_.rowCount - 1, &top, &bottom);
    // With a spacer row at the bottom, the usable area ends just above that row and not at the
    // table's edge.
    limit = top - 1;
  }
  if (rect.bottom > limit) {
    const int edge = LastNonSpacerRow();
    int top = 0, bottom = 0;
    RowExtent(static_cast<unsigned>(edge), &top, &bottom);
    // Measured from the last usable row. If it ends at 100 and the rectangle at 150, the growth is
    // 50: an empty row becomes 50 taller, while an occupied one gets a new row of 46 below it at a
    // spacing of 4.
    const int growth = rect.bottom - bottom;
    const bool empty = Queries().IsRowEmpty(static_cast<unsigned>(edge), false);
    const bool grown = empty ? SetRowHeight(static_cast<unsigned>(edge), bottom - top + growth, true, true)
                             : InsertRowAfter(growth - Spacing(), edge);
    if (!grown) return false;
    // The spacer row follows the edge row directly, or comes one further down when a row was
    // inserted between them.
    if (spacerRow) ShiftRowsDown(static_cast<unsigned>(edge) + (empty ? 1 : 2), growth);
    tableRect_.bottom += growth;
  }
  if (rect.right > tableRect_.right) {
    const bool spacerColumn = Queries().IsSpacerColumn(grid_.columnCount - 1);
    const unsigned edge = grid_.columnCount - (spacerColumn && grid_.columnCount > 1 ? 2 : 1);
    int left = 0, right = 0;
    ColumnExtent(edge, &left, &right);
    const int growth = rect.right - right;
    const bool empty = Queries().IsColumnEmpty(edge, false, false);
    // A growth smaller than the spacing would make the new column's width negative, so it is held
    // at zero.
    const bool grown = empty ? SetColumnWidth(edge, false, right - left + growth, true, true)
                             : InsertColumnAfter(std::max(0, growth - Spacing()), static_cast<int>(edge));
    if (!grown) return false;
    if (spacerColumn) ShiftColumnsRight(edge + (empty ? 1 : 2), growth);
    tableRect_.right += growth;
    SetTableWidth(true);
  }
  return true;
}

// Lifts the contents of a cell into a box that remembers the cell's rectangle. The children are
// moved into a copy of the cell's run, in their order, and the cell stays in the grid without
// them.
bool TableCellRectManager::AddBox(TableGridCell* cell) {
  RECT rect;
  if (!cell || !GetCellRect(cell, &rect)) return false;
  Run* holder = nullptr;
  const bool ok = ChangeOver(doc_, cell->cellRun, [&] {
    if (FAILED(doc_.GetRunFactory().Clone(cell->cellRun, &holder, FALSE)) || !holder) return false;
    while (Run* child = cell->cellRun->UnlinkFirstChild()) holder->AppendChild(child);
    return true;
  });
  // Recorded even if the edit fails to commit, since the holder may already own the moved
  // children.
  if (holder) boxes_.push_back(BoxInfo{holder, rect});
  return ok && holder;
}

// Replaces the current boxes with one for each cell that has contents or is flagged. It stops at
// the first failure and keeps the boxes made up to then.
bool TableCellRectManager::AddAllBoxes() {
  ClearBoxes();
  for (unsigned r = 0; r < grid_.rowCount; ++r) {
    TableGridRow* row = grid_.RowAt(r);
    for (const auto& cell : row->cells)
      if (!LayoutGridQueries::IsEmptyCell(*cell) || LayoutGridQueries::IsFlaggedCell(*cell))
        if (!AddBox(cell.get())) return false;
  }
  return true;
}
