// Row and column operations of the table grid: inserting rows and columns as
// copies of their neighbours or as new cells, deleting rows, columns, listed
// cells and empty rows, and collapsing spans that became redundant.
#include <algorithm>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/edit/tables/table_grid_runs.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

// Copies a cell for a new row or column. The span in the direction of the insertion is reset to 1
// in both the attribute and the node, while the other span is kept, so a copy made for a new row
// still covers the same columns. On failure *out is null and the caller has to undo its own work.
void TableGridModel::CloneForInsert(const TableGridCell& source, int dropSpan, int dropSize,
                                    std::unique_ptr<TableGridCell>* out) {
  *out = CloneCell(source, false);
  if (!*out) return;
  (*out)->cellRun->RemoveAttribute(dropSpan);
  (*out)->cellRun->RemoveAttribute(dropSize);
  if (dropSpan == ATTR_ROWSPAN)
    (*out)->rowSpan = 1;
  else
    (*out)->colSpan = 1;
}

// Takes over the row node, whose rowRun must exist and already hold the runs of its cells. With no
// reference the row goes to the front whatever the value of after. Returns 0 without touching the
// table when there is no factory or table.
int TableGridModel::InsertRow(std::unique_ptr<TableGridRow> row, TableGridRow* reference, bool after,
                              Run* referenceRun) {
  if (!factory || !tableRun) return 0;
  TableGridRow* added = row.get();
  added->grid = this;
  const int at = reference ? RowPosition(reference) : -1;
  int position;
  if (after) {
    position = at + 1;
    // Decides just the place in the run tree; the place in rows still follows reference.
    // InsertRowsFrom passes the same run for each row, so a later row lands in front of the
    // earlier ones.
    if (referenceRun) {
      added->rowRun->InsertAfterSibling(referenceRun);
    } else if (reference && reference->rowRun) {
      added->rowRun->InsertAfterSibling(reference->rowRun);
    } else if (reference && !reference->cells.empty()) {
      // The reference row has no TR of its own, so its last cell marks where it ends.
      added->rowRun->InsertAfterSibling(reference->cells.back()->cellRun);
    } else {
      tableRun->InsertFirstChild(added->rowRun);
    }
  } else {
    position = at < 0 ? 0 : at;
    TableGridRow* next = at < 0 ? (rows.empty() ? nullptr : rows.front().get()) : reference;
    if (next && next->rowRun)
      added->rowRun->InsertBeforeSibling(next->rowRun);
    else if (next && !next->cells.empty())
      added->rowRun->InsertBeforeSibling(next->cells.front()->cellRun);
    else
      tableRun->InsertFirstChild(added->rowRun);
  }
  rows.insert(rows.begin() + position, std::move(row));
  // Needed before Renumber runs, because the loop below compares row ends with it.
  added->index = position == 0 ? 0 : rows[position - 1]->index + 1;
  // A cell from an earlier row that reaches past the new row's index grows by one, so that it
  // still ends at the same content. With a three-row cell in row 0 and a new row 1, its end 3 is
  // greater than 1 and the span becomes 4. A cell ending exactly at the new row is left alone, and
  // so are the new row's own cells.
  for (int i = 0; i < position; ++i)
    for (auto& cell : rows[i]->cells)
      if (cell->EndRow() > added->index) SetRowSpan(*cell, cell->rowSpan + 1);
  Renumber();
  if (!keepTableHeight) RaiseTableSize(ATTR_HEIGHT);
  return 1;
}

// Cells with the smallest extent are copied into the new row. Cells reaching further move up into
// it and grow by one, so they cover the new row and the old one. For a one-row cell a and a
// two-row cell b, the new row gets an empty copy of a and b itself with a span of 3.
int TableGridModel::InsertRowAbove(unsigned index) {
  TableGridRow* existing = RowAt(index);
  if (!existing || !factory) return 0;
  const unsigned b = MinRowExtent(index, 0, kAllRows);
  std::unique_ptr<TableGridRow> row = CloneRow(*existing, false);
  if (!row) return 0;
  // Clones first, so that a failure leaves the cells that would move where
  // they are.
  std::vector<TableGridCell*> cells;
  // Runs parallel to cells; a null entry marks a cell that moves instead of being copied.
  std::vector<std::unique_ptr<TableGridCell>> clones;
  for (auto& cell : existing->cells) {
    cells.push_back(cell.get());
    clones.emplace_back();
    if (cell->rowSpan > b) continue;
    CloneForInsert(*cell, ATTR_ROWSPAN, ATTR_WIDTH, &clones.back());
    if (!clones.back()) {
      for (auto& clone : clones)
        if (clone) factory->Free(clone->cellRun);
      factory->Free(row->rowRun);
      return 0;
    }
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    TableGridCell* last = row->cells.empty() ? nullptr : row->cells.back().get();
    if (clones[i]) {
      InsertCellAfter(row.get(), std::move(clones[i]), last);
      continue;
    }
    std::unique_ptr<TableGridCell> moved = DetachCellNode(cells[i]);
    moved->cellRun->Detach();
    // InsertRow lengthens cells of earlier rows only, so a cell moved into the new row has to be
    // lengthened here.
    SetRowSpan(*moved, moved->rowSpan + 1);
    InsertCellAfter(row.get(), std::move(moved), last);
  }
  return InsertRow(std::move(row), existing, false, nullptr);
}

// The new row is made from the cells that end at the lower edge of the given row, including those
// that start in rows above it. Cells that reach further get no copy, since InsertRow lengthens
// them.
int TableGridModel::InsertRowBelow(unsigned index) {
  TableGridRow* existing = RowAt(index);
  if (!existing || !factory) return 0;
  std::unique_ptr<TableGridRow> row = CloneRow(*existing, false);
  if (!row) return 0;
  const int at = RowPosition(existing);
  for (int i = 0; i <= at; ++i)
    for (auto& cell : rows[i]->cells) {
      if (cell->EndRow() != index + 1) continue;
      std::unique_ptr<TableGridCell> clone;
      CloneForInsert(*cell, ATTR_ROWSPAN, ATTR_WIDTH, &clone);
      if (!clone) {
        factory->Free(row->rowRun);
        return 0;
      }
      // The copies come from several rows, so they do not arrive in column order.
      InsertCellSorted(row.get(), std::move(clone));
    }
  return InsertRow(std::move(row), existing, true, nullptr);
}

namespace {

// The mark is kept in the internal attributes, so the cell is still written as a plain TD. Returns
// null when the element cannot be made.
Run* NewCollapsibleCell(ICorvelRunFactory& factory) {
  Run* cell = factory.CreateElement(TAG_TD, nullptr, nullptr);
  if (cell) cell->internalAttrs.SetString(ATTR_PARA_COLLAPSIBLE, u"1");
  return cell;
}

}  // namespace

// A negative index puts the row at the top, modelled on the first row; any other index puts it
// below that row. Columns are filled one by one instead of copying column spans.
int TableGridModel::InsertRowWithNewCells(int index) {
  if (!factory || !tableRun) return 0;
  auto row = std::make_unique<TableGridRow>();
  row->grid = this;
  row->rowRun = factory->CreateElement(TAG_TR, nullptr, nullptr);
  if (!row->rowRun) return 0;
  TableGridRow* reference = index < 0 ? nullptr : RowAt(static_cast<unsigned>(index));
  // An unknown index is refused only when the grid has rows. In an empty grid the new row is added
  // without cells.
  if (index >= 0 && !reference && !rows.empty()) {
    factory->Free(row->rowRun);
    return 0;
  }
  const int modelEnd = reference ? RowPosition(reference) : (rows.empty() ? -1 : 0);
  for (int i = 0; i <= modelEnd; ++i)
    for (auto& cell : rows[i]->cells) {
      if (index >= 0 && cell->EndRow() != static_cast<unsigned>(index) + 1) continue;
      // A cell spanning columns 0 and 1 yields two new cells, one at 0 and one at 1.
      for (unsigned c = cell->column; c <= cell->LastColumn(); ++c) {
        auto node = std::make_unique<TableGridCell>();
        node->cellRun = NewCollapsibleCell(*factory);
        if (!node->cellRun) {
          factory->Free(row->rowRun);
          return 0;
        }
        node->column = c;
        InsertCellSorted(row.get(), std::move(node));
      }
    }
  return InsertRow(std::move(row), reference, reference != nullptr, nullptr);
}

namespace {

// A copy of the cell that covers one column, put beside it.
int InsertColumnClone(TableGridModel& grid, TableGridCell* cell, bool after) {
  std::unique_ptr<TableGridCell> clone = grid.CloneCell(*cell, false);
  if (!clone) return 0;
  // The copy stands for a single column, so it must not keep the span. The height is dropped
  // because the original beside it still carries it, but the width stays.
  clone->cellRun->RemoveAttribute(ATTR_COLSPAN);
  clone->cellRun->RemoveAttribute(ATTR_HEIGHT);
  clone->colSpan = 1;
  TableGridRow* row = cell->row;
  const int at = row->Find(cell);
  TableGridCell* previous = after ? cell : (at > 0 ? row->cells[at - 1].get() : nullptr);
  grid.InsertCellAfter(row, std::move(clone), previous);
  return 1;
}

// Cells wider than the smallest extent at the column are widened by one, the others get a
// one-column copy beside them. A row where no cell of its own covers the column is skipped: it is
// either short or covered by a cell from above, which is handled in the row where it starts.
int InsertColumnBeside(TableGridModel& grid, unsigned column, bool after) {
  if (!grid.factory) return 0;
  const unsigned b = grid.MinColumnExtent(column, 0, kAllRows);
  for (auto& row : grid.rows) {
    TableGridCell* cell = TableGridModel::CellAtColumn(row.get(), column);
    if (!cell) continue;
    if (cell->colSpan > b) {
      TableGridModel::SetColSpan(*cell, cell->colSpan + 1);
    } else if (!InsertColumnClone(grid, cell, after)) {
      // Rows before this one have been changed already, so the columns are placed again even on
      // failure.
      grid.Renumber();
      return 0;
    }
  }
  grid.Renumber();
  return 1;
}

}  // namespace

int TableGridModel::InsertColumnBefore(unsigned column) {
  if (!InsertColumnBeside(*this, column, false)) return 0;
  RaiseTableSize(ATTR_WIDTH);
  return 1;
}

// Leaves the table's WIDTH as it is, unlike InsertColumnBefore.
int TableGridModel::InsertColumnAfter(unsigned column) { return InsertColumnBeside(*this, column, true); }

// The new column goes after the given one, or to the front when it is negative.
int TableGridModel::InsertColumnWithNewCells(int column) {
  if (!factory) return 0;
  const unsigned c = column < 0 ? 0 : static_cast<unsigned>(column);
  const unsigned b = column < 0 ? 0 : MinColumnExtent(c, 0, kAllRows);
  for (auto& row : rows) {
    auto node = std::make_unique<TableGridCell>();
    TableGridCell* after = nullptr;
    bool widened = false;
    if (column >= 0) {
      for (auto& cell : row->cells) {
        // Cells are in column order, so after ends up as the last cell starting at or before the
        // column. In a short row that is its last cell, and the new cell is appended there.
        if (cell->column > c) break;
        after = cell.get();
        if (cell->CoversColumn(c)) {
          // A cell is widened only when the column lies inside it. If the column is the cell's
          // last one, the new cell can simply follow it.
          if (b < cell->colSpan && c != cell->LastColumn()) {
            SetColSpan(*cell, cell->colSpan + 1);
            widened = true;
          }
          break;
        }
      }
    }
    if (widened) continue;
    node->cellRun = NewCollapsibleCell(*factory);
    if (!node->cellRun) {
      Renumber();
      return 0;
    }
    InsertCellAfter(row.get(), std::move(node), after);
  }
  Renumber();
  return 1;
}

// Works in a fixed order: widths are handed on, spans are shortened, cells that reach further down
// move to the next row, and then the row is freed. Returns 0 when the row is not in this grid.
int TableGridModel::DeleteRow(TableGridRow* row) {
  const int at = RowPosition(row);
  if (at < 0 || !factory) return 0;
  const unsigned i = row->index;
  // Widths carried by the row's cells move to cells that stay.
  CellIndexList excluded;
  for (auto& cell : row->cells) excluded.push_back({i, cell->column});
  DimensionInfos widths;
  CollectDimensions(ATTR_WIDTH, widths, excluded);
  int referenceRow = -1;
  unsigned narrowest = UINT_MAX;
  // Picks the row holding the narrowest cell that spans several columns, leaving out the doomed
  // row; it stays -1 when there is none.
  for (auto& other : rows) {
    if (other.get() == row) continue;
    for (auto& cell : other->cells)
      if (cell->colSpan > 1 && cell->colSpan < narrowest) {
        narrowest = cell->colSpan;
        referenceRow = static_cast<int>(other->index);
      }
  }
  // Must come before the spans change, because widths and excluded name cells by their present
  // positions.
  DistributeWidths(widths, excluded, referenceRow);

  const unsigned c = MinRowExtent(i, 0, kAllRows);
  for (int k = 0; k <= at; ++k) {
    // Collected first, because DeleteCellNode takes cells out of the vector being walked.
    std::vector<TableGridCell*> shorten;
    for (auto& cell : rows[k]->cells)
      if (cell->EndRow() > i) shorten.push_back(cell.get());
    for (TableGridCell* cell : shorten) {
      // With a two-row cell a and a one-row cell b starting here, c is 1: b drops to 0 and is
      // deleted, while a keeps a span of 1.
      SetRowSpan(*cell, cell->rowSpan > c ? cell->rowSpan - c : 0);
      if (cell->rowSpan == 0 && k == at) DeleteCellNode(cell, true);
    }
  }
  // The cells left started here and reach below the row, so the next row takes them over. Without
  // a next row they are deleted.
  if (!row->cells.empty()) {
    if (at + 1 < static_cast<int>(rows.size())) {
      TakeCellsFrom(rows[at + 1].get(), row);
    } else {
      while (!row->cells.empty()) DeleteCellNode(row->cells.front().get(), true);
    }
  }
  DeleteRowNode(row, true);
  Renumber();
  return 1;
}

// Cells covering the column lose as many columns as the smallest extent there, and those that
// reach 0 are deleted. Rows left without cells go as well.
int TableGridModel::DeleteColumn(unsigned column) {
  if (!factory) return 0;
  CellIndexList excluded;
  for (auto& row : rows)
    for (auto& cell : row->cells)
      if (cell->CoversColumn(column)) excluded.push_back({row->index, cell->column});
  DimensionInfos heights;
  // Read before any cell is touched, so that heights carried by the column can pass to cells that
  // stay.
  CollectDimensions(ATTR_HEIGHT, heights, excluded);
  int referenceColumn = -1;
  unsigned shortest = UINT_MAX;
  for (auto& row : rows)
    for (auto& cell : row->cells)
      if (!cell->CoversColumn(column) && cell->rowSpan > 1 && cell->rowSpan < shortest) {
        shortest = cell->rowSpan;
        referenceColumn = static_cast<int>(cell->column);
      }
  DistributeHeights(heights, excluded, referenceColumn);

  const unsigned k = MinColumnExtent(column, 0, kAllRows);
  for (auto& row : rows) {
    TableGridCell* cell = CellAtColumn(row.get(), column);
    if (!cell) continue;
    SetColSpan(*cell, cell->colSpan > k ? cell->colSpan - k : 0);
    if (cell->colSpan == 0) DeleteCellNode(cell, true);
  }
  for (size_t r = 0; r < rows.size();) {
    if (rows[r]->cells.empty()) {
      DeleteRow(rows[r].get());
      continue;
    }
    ++r;
  }
  Renumber();
  // With the column gone, the rest of a row may consist of multi-row cells alone. CollapseRowsAt
  // does nothing when some cell there still has an extent of 1. The size is read again on each
  // pass, since rows can disappear.
  for (size_t r = 0; r < rows.size(); ++r)
    if (!rows[r]->cells.empty() && rows[r]->cells.front()->rowSpan > 1) CollapseRowsAt(rows[r]->cells.front().get());
  return 1;
}

int TableGridModel::DeleteEmptyRows() {
  for (size_t r = 0; r < rows.size();) {
    if (rows[r]->cells.empty()) {
      // Stopping on failure also keeps the loop from trying the same row forever; rows deleted
      // before that stay deleted.
      if (!DeleteRow(rows[r].get())) return 0;
      continue;
    }
    ++r;
  }
  return 1;
}

// Frees a row together with the blank text in front of it, and its THEAD if that is left without
// children. Callers must have checked that there is a factory.
void TableGridModel::FreeRowRun(TableGridRow* row) {
  if (row->rowRun) {
    Run* before = row->rowRun->PrevRaw();
    if (IsBlankTextRun(before)) {
      before->Detach();
      factory->Free(before);
    }
  }
  // Read before the row is deleted, as the row's run is gone afterwards.
  Run* group = row->rowRun ? row->rowRun->GetParent() : nullptr;
  DeleteRowNode(row, true);
  if (IsTableElement(group, TAG_THEAD) && group->HasNoChildren() && group != tableRun) {
    group->Detach();
    factory->Free(group);
  }
}

int TableGridModel::DeleteCells(const CellIndexList& list) {
  if (!factory) return 0;
  // All positions are looked up before anything is deleted, since a deletion could change what a
  // later position finds. Two positions inside one spanning cell give a single entry, so it is not
  // deleted twice.
  std::vector<TableGridCell*> doomed;
  for (const CellIndices& at : list)
    if (TableGridCell* cell = CellAt(at.column, at.row))
      if (std::find(doomed.begin(), doomed.end(), cell) == doomed.end()) doomed.push_back(cell);
  for (TableGridCell* cell : doomed) DeleteCellNode(cell, true);
  for (size_t r = 0; r < rows.size();) {
    const unsigned extent = MinRowExtent(rows[r]->index, 0, kAllRows);
    if (rows[r]->cells.empty() && extent == 0) {
      FreeRowRun(rows[r].get());
      continue;
    }
    // Skips rows that are covered from this one, which may rightly have no cells. The lower limit
    // of 1 keeps the loop moving when the extent is 0.
    r += std::max(1u, extent);
  }
  Renumber();
  return 0;
}

// Removes the part of the row spans that all cells of the row share. With spans of 2 and 3 the
// smallest extent is 2, so they become 1 and 2, and the row left without cells is freed. An extent
// of 1 means nothing is redundant. Rows are not renumbered here; CollapseAllRows does that after
// its loop.
void TableGridModel::CollapseRowsAt(const TableGridCell* cell) {
  if (!cell || !cell->row) return;
  const unsigned r = cell->row->index;
  const unsigned end = cell->EndRow();
  const unsigned b = MinRowExtent(r, 0, kAllRows);
  if (b <= 1) return;
  for (auto& row : rows)
    for (auto& other : row->cells)
      if (other->row->index < end && other->EndRow() > r) SetRowSpan(*other, other->rowSpan - b + 1);
  for (size_t i = 0; i < rows.size();) {
    if (rows[i]->cells.empty() && factory) {
      FreeRowRun(rows[i].get());
      continue;
    }
    ++i;
  }
}

// The same for columns: if the smallest extent at the cell's column is 2, each cell overlapping
// the cell's columns loses one.
void TableGridModel::CollapseColumnsAt(const TableGridCell* cell) {
  if (!cell) return;
  const unsigned c = cell->column;
  const unsigned last = cell->LastColumn();
  const unsigned k = MinColumnExtent(c, 0, kAllRows);
  if (k <= 1) return;
  for (auto& row : rows)
    for (auto& other : row->cells)
      if (other->column <= last && other->LastColumn() >= c) SetColSpan(*other, other->colSpan - k + 1);
}

void TableGridModel::CollapseAllRows() {
  for (size_t i = 0; i < rows.size(); ++i) {
    TableGridCell* cell = CellAtColumn(rows[i].get(), 0);
    if (cell && cell->rowSpan > 1) CollapseRowsAt(cell);
  }
  Renumber();
}

void TableGridModel::CollapseAllColumns() {
  const TableGridRow* first = rows.empty() ? nullptr : rows.front().get();
  for (unsigned c = 0; first && c < columnCount; ++c) {
    TableGridCell* cell = CellAtColumn(first, c);
    // Acts only at the column where a cell starts, so a spanning cell is not collapsed again for
    // each column it covers.
    if (cell && cell->column == c && cell->colSpan > 1) CollapseColumnsAt(cell);
  }
  Renumber();
}

// Where one cell fills the whole width of a row, its row span only covers rows without cells; the
// span is dropped and those rows are removed. Returns how many rows were counted as removed.
// Renumbering comes first because the test relies on current widths and columnCount.
unsigned TableGridModel::CollapseFullWidthSpans() {
  Renumber();
  unsigned deleted = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    TableGridRow* row = rows[i].get();
    const TableGridCell* wide = CellAt(0, row->index);
    if (!wide || wide->colSpan < columnCount || row->cells.empty()) continue;
    const unsigned n = MaxRowExtent(row->index, 0, kAllRows);
    if (n <= 1) continue;
    TableGridCell* first = row->cells.front().get();
    first->rowSpan = 0;
    first->cellRun->RemoveAttribute(ATTR_ROWSPAN);
    // Each removal moves the following row up to i + 1, so that position is read again. The loop
    // ends early at a row whose width is not 0. For a two-row cell over one empty row, n is 2 and
    // one row goes.
    for (unsigned k = 1; k < n && i + 1 < rows.size(); ++k) {
      TableGridRow* next = rows[i + 1].get();
      if (next->width != 0) break;
      if (factory) FreeRowRun(next);
      ++deleted;
    }
  }
  return deleted;
}
