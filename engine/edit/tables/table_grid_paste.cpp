// Taking rows, columns and cells from a second grid (table content being
// pasted) into this grid and its table. Moved cells drop attributes their
// new row or table gives them anyway, and sizes that no longer fit.
#include "engine/edit/tables/table_grid_model.h"
#include "engine/edit/tables/table_grid_runs.h"
#include "engine/model/names/attr_ids.h"

namespace {

void DropInherited(Run* run, const Run* rowRun, const Run* table) {
  for (const InheritedTableAttr& attr : kInheritedTableAttrs)
    TableGridModel::RemoveIfInherited(attr.attrId, run, rowRun, attr.fromTable ? table : nullptr);
}

// The cell after which cells taken in at column c go; null for the front.
TableGridCell* InsertionPoint(const TableGridRow* row, unsigned c) {
  TableGridCell* before = nullptr;
  for (const auto& cell : row->cells) {
    if (cell->CoversColumn(c) || cell->column > c) return before;
    before = cell.get();
  }
  return c > 0 ? before : nullptr;
}

// Moves every cell of the source row into the row after the insertion
// point, each without the attributes it inherits there and without the
// size attribute given (0 for none). True when a cell moved.
bool MoveRowCells(TableGridModel& grid, TableGridModel& other, TableGridRow* source, TableGridRow* row,
                  TableGridCell* after, int dropSize) {
  bool moved = false;
  while (!source->cells.empty()) {
    std::unique_ptr<TableGridCell> cell = other.DetachCellNode(source->cells.front().get());
    cell->cellRun->Detach();
    DropInherited(cell->cellRun, row->rowRun, grid.tableRun);
    if (dropSize) cell->cellRun->RemoveAttribute(dropSize);
    after = grid.InsertCellAfter(row, std::move(cell), after);
    moved = true;
  }
  return moved;
}

}  // namespace

int TableGridModel::ReplaceCellRange(TableGridModel& other, unsigned firstRow, unsigned firstColumn, unsigned lastRow,
                                     unsigned lastColumn) {
  if (!factory) return 0;
  const bool oneColumn = firstColumn == lastColumn, oneRow = firstRow == lastRow;
  const int dropSize = oneColumn && !oneRow ? ATTR_HEIGHT : (oneRow && !oneColumn ? ATTR_WIDTH : 0);
  size_t source = 0;
  bool moved = false;
  for (unsigned t = firstRow; t <= lastRow; ++t) {
    TableGridRow* row = RowAt(t);
    if (!row) break;
    TableGridCell* after = InsertionPoint(row, firstColumn);
    for (size_t i = 0; i < row->cells.size();) {
      TableGridCell* cell = row->cells[i].get();
      if (cell->column <= lastColumn && cell->LastColumn() >= firstColumn)
        DeleteCellNode(cell, true);
      else
        ++i;
    }
    if (source < other.rows.size())
      moved |= MoveRowCells(*this, other, other.rows[source++].get(), row, after, dropSize);
  }
  other.Renumber();
  Renumber();
  if (moved && oneColumn) RaiseTableSize(ATTR_WIDTH);
  if (moved && oneRow && !keepTableHeight) RaiseTableSize(ATTR_HEIGHT);
  return moved ? 1 : 0;
}

int TableGridModel::InsertRowsFrom(TableGridModel& other, unsigned index, Run* referenceRun, unsigned* count) {
  int result = 0;
  while (!other.rows.empty()) {
    std::unique_ptr<TableGridRow> row = std::move(other.rows.back());
    other.rows.pop_back();
    if (row->rowRun) {
      row->rowRun->Detach();
      for (const InheritedTableAttr& attr : kInheritedTableAttrs)
        if (attr.fromTable) RemoveIfInherited(attr.attrId, row->rowRun, nullptr, tableRun);
    }
    for (auto& cell : row->cells) cell->cellRun->RemoveAttribute(ATTR_WIDTH);
    if (!row->rowRun) {
      // Cells outside any row get a TR of their own here.
      std::unique_ptr<TableGridRow> holder = CloneRow(*row, false);
      if (!holder) return 0;
      while (!row->cells.empty()) {
        std::unique_ptr<TableGridCell> cell = std::move(row->cells.front());
        row->cells.erase(row->cells.begin());
        cell->cellRun->Detach();
        InsertCellAfter(holder.get(), std::move(cell), holder->cells.empty() ? nullptr : holder->cells.back().get());
      }
      row = std::move(holder);
    }
    result = InsertRow(std::move(row), index == 0 ? nullptr : RowAt(index - 1), true, referenceRun);
    if (count) ++*count;
  }
  other.Renumber();
  return result;
}

int TableGridModel::InsertColumnsFrom(TableGridModel& other, unsigned column) {
  if (!factory) return 0;
  bool moved = false;
  size_t source = 0;
  for (auto& row : rows) {
    if (source >= other.rows.size()) break;
    moved |= MoveRowCells(*this, other, other.rows[source++].get(), row.get(), InsertionPoint(row.get(), column),
                          ATTR_HEIGHT);
  }
  other.Renumber();
  Renumber();
  if (moved) RaiseTableSize(ATTR_WIDTH);
  return moved ? 1 : 0;
}

int TableGridModel::ReplaceRowsFrom(TableGridModel& other, unsigned firstRow, unsigned lastRow) {
  TableGridRow* first = RowAt(firstRow);
  if (!first || !factory) return 0;
  Run* reference = first->rowRun ? first->rowRun->PrevRaw() : nullptr;
  for (unsigned r = firstRow; r <= lastRow; ++r)
    if (TableGridRow* row = RowAt(firstRow)) DeleteRow(row);
  const int result = InsertRowsFrom(other, firstRow, reference, nullptr);
  CollapseAllColumns();
  Renumber();
  return result;
}
