// Merging neighbouring rows and columns of free cells, so that clearing a
// box leaves the grid no finer than the boxes that remain need.
#include <memory>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

namespace {

// A cell must be both empty and unflagged; an empty cell with the flag still counts as occupied.
bool PlainFree(const TableGridCell& cell) {
  return LayoutGridQueries::IsEmptyCell(cell) && !LayoutGridQueries::IsFlaggedCell(cell);
}

}  // namespace

// The flags are indexed by the column numbers after a merge, so the grid must be renumbered first.
// A column without an extent is left alone, since there is no width to write back.
void TableCellRectManager::ReapplyAllColumnWidths(const std::vector<bool>& stretched) {
  for (unsigned c = 0; c < grid_.columnCount && c < stretched.size(); ++c) {
    int left = 0, right = 0;
    ColumnExtent(c, &left, &right);
    if (stretched[c])
      SetColumnWidth(c, true, 0, false, false);
    else if (right - left != 0)
      SetColumnWidth(c, false, right - left, false, false);
  }
}

// All checks come before the first write. Returning true with merged false means that the rows do
// not qualify and nothing was touched.
bool TableCellRectManager::MergeRowWithNext(unsigned row, bool* merged) {
  *merged = false;
  const unsigned next = row + 1;
  if (next >= grid_.rowCount) return true;
  std::vector<TableGridCell*> ending;
  for (unsigned c = 0; c < grid_.columnCount;) {
    TableGridCell* cell = grid_.CellAt(c, row);
    if (!cell) return true;
    c = cell->column + cell->colSpan;
    // A cell that continues into the next row crosses the boundary anyway, so it need not be free.
    if (cell->EndRow() - 1 != row) continue;
    if (!PlainFree(*cell)) return true;
    for (unsigned below = cell->column; below <= cell->LastColumn(); ++below) {
      TableGridCell* under = grid_.CellAt(below, next);
      if (!under || !PlainFree(*under)) return true;
    }
    ending.push_back(cell);
  }
  *merged = true;
  std::vector<bool> stretched;
  // Recorded now, because the cell carrying the autostretch width may be among those deleted
  // below.
  for (unsigned c = 0; c < grid_.columnCount; ++c) stretched.push_back(Queries().IsAutostretchColumn(c));
  int top = 0, bottom = 0;
  RowExtent(next, &top, &bottom);
  const int h = bottom - top;
  for (TableGridCell* cell : ending) {
    RECT r;
    if (!GetCellRect(cell, &r)) continue;
    // The cell also takes in the spacing between the rows: a next row of 30 with spacing 2 adds
    // 32.
    r.bottom += h + Spacing();
    rects_[cell] = r;
    if (!ReapplyRowHeight(cell)) return false;
  }
  // The next row's cells lose the row; a cell that goes on below moves down.
  std::vector<TableGridCell*> covering;
  for (const auto& gridRow : grid_.rows)
    for (const auto& cell : gridRow->cells)
      if (cell->CoversRow(next)) covering.push_back(cell.get());
  TableGridRow* nextRow = grid_.RowAt(next);
  for (TableGridCell* cell : covering) {
    // The cell starts higher up, so it only becomes one row shorter.
    if (cell->row != nextRow) {
      TableGridModel::SetRowSpan(*cell, cell->rowSpan - 1);
      continue;
    }
    if (cell->rowSpan == 1) {
      rects_.erase(cell);
      grid_.DeleteCellNode(cell, true);
      continue;
    }
    // A cell starting in the vanishing row with a rowspan of 3 goes on as a rowspan of 2 in the
    // row after it.
    TableGridModel::SetRowSpan(*cell, cell->rowSpan - 1);
    TableGridRow* after = grid_.RowAt(next + 1);
    if (!after) return false;
    std::unique_ptr<TableGridCell> node = grid_.DetachCellNode(cell);
    node->cellRun->Detach();
    grid_.InsertCellSorted(after, std::move(node));
  }
  if (nextRow->cells.empty()) grid_.DeleteRowNode(nextRow, true);
  // Indexes are refreshed only now, since the lookup of next + 1 above still counted the vanishing
  // row. The widths below are applied by the new numbers.
  grid_.Renumber();
  ReapplyAllColumnWidths(stretched);
  return true;
}

bool TableCellRectManager::MergeColumnWithNext(unsigned column, bool* merged) {
  *merged = false;
  const unsigned next = column + 1;
  if (next >= grid_.columnCount) return true;
  std::vector<TableGridCell*> ending;
  for (unsigned r = 0; r < grid_.rowCount;) {
    TableGridCell* cell = grid_.CellAt(column, r);
    if (!cell) return true;
    r = cell->EndRow();
    if (cell->LastColumn() != column) continue;
    if (!Queries().IsCellFree(*cell)) return true;
    for (unsigned beside = cell->row->index; beside < cell->EndRow(); ++beside) {
      TableGridCell* other = grid_.CellAt(next, beside);
      if (!other || !Queries().IsCellFree(*other)) return true;
    }
    ending.push_back(cell);
  }
  *merged = true;
  std::vector<bool> stretched;
  // The merged column stretches when either of the two did.
  const bool eitherStretched = Queries().IsAutostretchColumn(column) || Queries().IsAutostretchColumn(next);
  // Leaves out the vanishing column so that the positions match the renumbered grid. Merging
  // columns 0 and 1 of three, where only 1 stretches, gives true, false.
  for (unsigned c = 0; c < grid_.columnCount; ++c)
    if (c != next) stretched.push_back(c == column ? eitherStretched : Queries().IsAutostretchColumn(c));
  int left = 0, right = 0;
  ColumnExtent(next, &left, &right);
  const int w = right - left;
  for (TableGridCell* cell : ending) {
    RECT r;
    if (!GetCellRect(cell, &r)) continue;
    r.right += w + Spacing();
    rects_[cell] = r;
  }
  std::vector<TableGridCell*> covering;
  for (const auto& gridRow : grid_.rows)
    for (const auto& cell : gridRow->cells)
      if (cell->CoversColumn(next)) covering.push_back(cell.get());
  for (TableGridCell* cell : covering) {
    // Narrowing is enough here: the cell stays in its row, so unlike in a row merge nothing has to
    // move.
    if (cell->colSpan > 1) {
      TableGridModel::SetColSpan(*cell, cell->colSpan - 1);
      continue;
    }
    rects_.erase(cell);
    grid_.DeleteCellNode(cell, true);
  }
  grid_.Renumber();
  ReapplyAllColumnWidths(stretched);
  // A deleted cell may have been the one carrying its row's HEIGHT, so the heights are written
  // again from the rectangles.
  for (unsigned r = 0; r < grid_.rowCount; ++r) {
    int top = 0, bottom = 0;
    RowExtent(r, &top, &bottom);
    if (bottom - top != 0) SetRowHeight(r, bottom - top, false, false);
  }
  return true;
}

bool TableCellRectManager::MergeEmptyRowsAndColumns() {
  for (unsigned row = 0; row + 1 < grid_.rowCount;) {
    if (row + 2 == grid_.rowCount && Queries().IsSpacerRow(row + 1)) break;
    bool merged = false;
    if (!MergeRowWithNext(row, &merged)) return false;
    // After a merge the index stays, so the merged row is tried against its new neighbour. Three
    // free rows collapse into one while row is still 0.
    if (!merged) ++row;
  }
  for (unsigned column = 0; column + 1 < grid_.columnCount;) {
    // Stops before the last pair when its second column is the spacer, which would otherwise be
    // absorbed as free.
    if (column + 2 == grid_.columnCount && Queries().IsSpacerColumn(column + 1)) break;
    bool merged = false;
    if (!MergeColumnWithNext(column, &merged)) return false;
    if (!merged) ++column;
  }
  return true;
}
