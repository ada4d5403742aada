/*
 * Answers questions about the marked cells of a table selection by scanning its grid of rows and
 * columns. The bounds of the marks are the basis for both finding the cell beside which lines are
 * inserted and planning a merge. The plan goes to an installed planner first and falls back on the
 * computation here when that planner does not know the state. Nothing here changes the table; the
 * results are runs, positions and counts.
 */
#include "engine/edit/tables/table_cell_marks.h"

#include <algorithm>

#include "engine/edit/tables/table_cell_attributes.h"
#include "engine/model/selection/object_selections.h"

namespace {

// Existence is tested first, so the selection is queried only at positions that hold a cell.
bool IsMarked(const ViewItemTableState& cells, int row, int column) {
  return cells.CellExists(row, column) && cells.IsCellSelected(row, column);
}

void SpansAt(const ViewItemTableState& cells, int row, int column, int* rows, int* columns) {
  unsigned rowSpan = 1;
  unsigned colSpan = 1;
  ReadCellSpans(cells.GetCellRun(row, column), &rowSpan, &colSpan);
  *rows = static_cast<int>(rowSpan);
  *columns = static_cast<int>(colSpan);
}

// The pointer is shared by the whole program and not owned: it is never deleted here, so an
// installed planner must outlive its use. Installing null returns to the built-in plan.
ITableCellMergePlanner*& InstalledPlanner() {
  static ITableCellMergePlanner* planner = nullptr;
  return planner;
}

}  // namespace

void SetTableCellMergePlanner(ITableCellMergePlanner* planner) { InstalledPlanner() = planner; }

int CountMarkedCells(const ViewItemTableState& cells) {
  int count = 0;
  for (int row = 0; row < cells.RowCount(); ++row)
    for (int column = 0; column < cells.ColumnCount(); ++column) count += IsMarked(cells, row, column) ? 1 : 0;
  return count;
}

bool GetCellMarkBounds(const ViewItemTableState& cells, CellMarkBounds* bounds) {
  // The bounds start inside out, so the first mark sets all four. In a 3 by 4 grid with one mark
  // at row 1, column 2, top goes from 3 to 1 and bottom from -1 to 1.
  CellMarkBounds found{cells.RowCount(), cells.ColumnCount(), -1, -1};
  for (int row = 0; row < cells.RowCount(); ++row) {
    for (int column = 0; column < cells.ColumnCount(); ++column) {
      if (!IsMarked(cells, row, column)) continue;
      found.top = std::min(found.top, row);
      found.bottom = std::max(found.bottom, row);
      found.left = std::min(found.left, column);
      found.right = std::max(found.right, column);
    }
  }
  // A bottom still at -1 means no mark was seen; the caller's bounds are then left alone.
  if (found.bottom < 0) return false;
  *bounds = found;
  return true;
}

// A null run matches nothing, and row and column are written only on success.
bool LocateCellRun(const ViewItemTableState& cells, const Run* run, int* row, int* column) {
  for (int r = 0; run && r < cells.RowCount(); ++r) {
    for (int c = 0; c < cells.ColumnCount(); ++c) {
      if (!cells.CellExists(r, c) || cells.GetCellRun(r, c) != run) continue;
      *row = r;
      *column = c;
      return true;
    }
  }
  return false;
}

Run* GetInsertionCell(const ViewItemTableState& cells, bool rows, bool before) {
  CellMarkBounds bounds;
  if (!GetCellMarkBounds(cells, &bounds)) return nullptr;
  if (rows) {
    // The edge row of the bounds holds at least one mark by construction, though not necessarily
    // at its left end, hence the scan. The same goes for the edge column below.
    const int row = before ? bounds.top : bounds.bottom;
    for (int column = bounds.left; column <= bounds.right; ++column)
      if (IsMarked(cells, row, column)) return cells.GetCellRun(row, column);
  } else {
    const int column = before ? bounds.left : bounds.right;
    for (int row = bounds.top; row <= bounds.bottom; ++row)
      if (IsMarked(cells, row, column)) return cells.GetCellRun(row, column);
  }
  return nullptr;
}

bool PlanCellMerge(const ViewItemTableState& cells, int* colSpanIncreases, int* rowSpanIncreases) {
  *colSpanIncreases = *rowSpanIncreases = 0;
  if (ITableCellMergePlanner* planner = InstalledPlanner()) {
    const int planned = planner->Plan(cells, colSpanIncreases, rowSpanIncreases);
    // An answer of 1 accepts the merge and any other non-negative one refuses it. Only a negative
    // answer goes on to the plan below, which adds to the two counts as they stand.
    if (planned >= 0) return planned == 1;
  }
  CellMarkBounds bounds;
  if (CountMarkedCells(cells) < 2 || !TableCellBlockTest(&cells) || !GetCellMarkBounds(cells, &bounds)) return false;
  for (int row = bounds.top; row <= bounds.bottom; ++row) {
    for (int column = bounds.left; column <= bounds.right; ++column) {
      if (!IsMarked(cells, row, column)) continue;
      int rows = 1;
      int columns = 1;
      SpansAt(cells, row, column, &rows, &columns);
      // The last line a cell covers is its start plus its span minus 1: a cell at column 1
      // spanning 3 reaches column 3, and is refused if the block ends at column 2.
      if (row + rows - 1 > bounds.bottom || column + columns - 1 > bounds.right) return false;
    }
  }
  // This is the cell that grows over the others, so it has to be marked itself.
  if (!IsMarked(cells, bounds.top, bounds.left)) return false;
  int topRows = 1;
  int topColumns = 1;
  SpansAt(cells, bounds.top, bounds.left, &topRows, &topColumns);
  // Each growth across takes the next band of columns beside the cell, each
  // growth down the next band of rows below it: a band is as narrow as the
  // narrowest cell that starts there.
  for (int column = bounds.left + topColumns; column <= bounds.right;) {
    int band = 0;
    // Only the rows the top cell already covers count, because it grows across before it grows
    // down.
    for (int row = bounds.top; row < bounds.top + topRows; ++row) {
      if (!cells.CellExists(row, column)) continue;
      int rows = 1;
      int columns = 1;
      SpansAt(cells, row, column, &rows, &columns);
      band = band ? std::min(band, columns) : columns;
    }
    // With a top cell one column wide in a block of columns 0 to 3, and beside it cells of widths
    // 2 and 1, column goes 1, 3, 4 and two growths are counted. Where no cell starts, band stays 0
    // and the step of 1 keeps the loop moving.
    column += band ? band : 1;
    ++*colSpanIncreases;
  }
  for (int row = bounds.top + topRows; row <= bounds.bottom;) {
    int band = 0;
    // By now the cell is as wide as the block, so each band of rows is measured over all its
    // columns.
    for (int column = bounds.left; column <= bounds.right; ++column) {
      if (!cells.CellExists(row, column)) continue;
      int rows = 1;
      int columns = 1;
      SpansAt(cells, row, column, &rows, &columns);
      band = band ? std::min(band, rows) : rows;
    }
    row += band ? band : 1;
    ++*rowSpanIncreases;
  }
  return true;
}
