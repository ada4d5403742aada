/*
 * Carries out the table editing commands: inserting and deleting rows and columns, merging and
 * splitting cells, and changing the row or column count. A constructor finds the table, builds the
 * grid model from it and sets ready_ once everything the command needs is there; derived
 * constructors may withdraw it. Apply then starts with Validate, changes the table through grid_,
 * and finally sets resultRange_ to a caret or the whole table. The indices taken in the
 * constructor are those from before the change, so each Apply allows for lines that have moved.
 */
#include "engine/edit/tables/table_edit_context.h"

#include "engine/edit/tables/table_grid_runs.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

// The position may lie directly in the TABLE element, which an ancestor search from there could
// pass over in favour of an outer table, so the container is tested first. Null when there is no
// table around the position.
Run* EnclosingTable(const RunPos& pos) {
  Run* container = pos.GetContainer();
  if (IsTableElement(container, TAG_TABLE)) return container;
  return container ? container->FindAncestorWithTag(TAG_TABLE) : nullptr;
}

// Commands on a cell start here. Each early return leaves ready_ unset, so it is 1 only when the
// table, its grid and the cell at the start of the range were all found; cell_, row_ and the
// indices may be relied on only then.
TableEditContext::TableEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range)
    : BaseEditContext(rules, encoder, factory, runManager, range) {
  grid_.Init(&factory, false);
  table_ = EnclosingTable(range.start);
  if (!table_) return;
  affectedRange_.SetRunSpan(table_, table_);
  if (!grid_.BuildFromTable(table_)) return;
  cell_ = grid_.CellAtPosition(range.start);
  if (!cell_) return;
  row_ = cell_->row;
  column_ = cell_->column;
  rowIndex_ = row_->index;
  ready_ = 1;
}

// Commands on a whole table start here. No cell is looked up, so cell_, row_ and the indices are
// not set, and Apply must work from the grid's counts.
TableEditContext::TableEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, Run* table, unsigned count)
    : BaseEditContext(rules, encoder, factory, runManager, RunRange()), table_(table), count_(count) {
  grid_.Init(&factory, false);
  if (!table) return;
  affectedRange_.SetRunSpan(table, table);
  // There is no selection to work from, so the table's own span serves as the working and result
  // range too.
  workingRange_ = resultRange_ = affectedRange_;
  if (grid_.BuildFromTable(table)) ready_ = 1;
}

// Asks for the nearest cell, since after a deletion the old column or row may lie past the edge of
// the grid. If the grid offers none, the caret goes just after the table.
void TableEditContext::CaretAtCell(unsigned column, unsigned row) {
  if (const TableGridCell* cell = grid_.NearestCell(column, row)) {
    resultRange_.Set(cell->cellRun, kOffsetInsideStart, cell->cellRun, kOffsetInsideStart, 2);
    return;
  }
  resultRange_.Set(table_, kOffsetAfter, table_, kOffsetAfter, 2);
}

void TableEditContext::SelectTable() { resultRange_.SetRunSpan(table_, table_); }

// The place for the caret is worked out before the table is released, while its neighbours can
// still be reached through it: after the previous sibling, or at the start of the parent if there
// is none.
void TableEditContext::RemoveTable() {
  Run* previous = table_->PrevRaw();
  Run* parent = table_->GetParent();
  if (previous)
    resultRange_.Set(previous, kOffsetAfter, previous, kOffsetAfter, 2);
  else
    resultRange_.Set(parent, kOffsetInsideStart, parent, kOffsetInsideStart, 2);
  grid_.ReleaseTable();
  table_ = nullptr;
}

// A command that may remove the whole table widens the affected range to the siblings, so that
// where they exist its ends are runs that outlast the table. On a side without a sibling the table
// itself remains the end.
void TableEditContext::AffectNeighboursOfTable() {
  if (!table_) return;
  Run* first = table_->PrevRaw() ? table_->PrevRaw() : table_;
  Run* last = table_->NextRaw() ? table_->NextRaw() : table_;
  affectedRange_.SetRunSpan(first, last);
}

// ---- inserting ----

InsertTableRowContext::InsertTableRowContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                             ICorvelRunFactory& factory, CorvelRunManager* runManager,
                                             const RunRange& range, unsigned count, bool before,
                                             bool caretToFirstColumn)
    : TableEditContext(rules, encoder, factory, runManager, range),
      before_(before),
      caretToFirstColumn_(caretToFirstColumn) {
  count_ = count;
}

HRESULT InsertTableRowContext::Apply() {
  if (FAILED(Validate())) return E_FAIL;
  HRESULT result = S_OK;
  // The same index serves every pass, and the first failure ends the loop; rows inserted before it
  // stay.
  for (unsigned i = 0; i < count_ && result == S_OK; ++i)
    if (!(before_ ? grid_.InsertRowAbove(rowIndex_) : grid_.InsertRowBelow(rowIndex_))) result = E_FAIL;
  // A row inserted above takes over rowIndex_, and one inserted below gets the next index: from
  // row 2 the caret goes to row 2 or row 3. With caretToFirstColumn_ it starts at the left of the
  // new row, otherwise it keeps its column.
  CaretAtCell(caretToFirstColumn_ ? 0 : column_, before_ ? rowIndex_ : rowIndex_ + 1);
  return result;
}

InsertTableColumnContext::InsertTableColumnContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                                   ICorvelRunFactory& factory, CorvelRunManager* runManager,
                                                   const RunRange& range, unsigned count, bool before)
    : TableEditContext(rules, encoder, factory, runManager, range), before_(before) {
  count_ = count;
}

HRESULT InsertTableColumnContext::Apply() {
  if (FAILED(Validate())) return E_FAIL;
  HRESULT result = S_OK;
  for (unsigned i = 0; i < count_ && result == S_OK; ++i)
    if (!(before_ ? grid_.InsertColumnBefore(column_) : grid_.InsertColumnAfter(column_))) result = E_FAIL;
  // Follows the same scheme across: the new column is at column_ when inserted before and at
  // column_ + 1 when inserted after.
  CaretAtCell(before_ ? column_ : column_ + 1, rowIndex_);
  return result;
}

// ---- deleting ----

DeleteTableLineContext::DeleteTableLineContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                               ICorvelRunFactory& factory, CorvelRunManager* runManager,
                                               const RunRange& range, bool column)
    : TableEditContext(rules, encoder, factory, runManager, range), column_line_(column) {
  // Deleting a row or column may leave no rows, in which case Apply removes the table.
  AffectNeighboursOfTable();
}

HRESULT DeleteTableLineContext::Apply() {
  if (FAILED(Validate())) return E_FAIL;
  if (column_line_)
    grid_.DeleteColumn(column_);
  else
    grid_.DeleteRow(row_);
  // The count is read after the deletion and for columns too, because losing the last column can
  // also empty the table. Otherwise the caret keeps its old indices, where the following line has
  // moved up, or lands on the nearest cell.
  if (grid_.rowCount == 0)
    RemoveTable();
  else
    CaretAtCell(column_, rowIndex_);
  return S_OK;
}

// ---- merging and splitting ----

MergeCellContext::MergeCellContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range, bool down)
    : TableEditContext(rules, encoder, factory, runManager, range), down_(down) {
  if (!ready_ || !down) return;
  // Cells merge down only within one row group.
  const TableGridRow* below = grid_.RowAt(cell_->EndRow());
  const bool sameGroup =
      below && below->rowRun && row_->rowRun && below->rowRun->GetParent() == row_->rowRun->GetParent();
  if (!sameGroup) ready_ = 0;
}

HRESULT MergeCellContext::Apply() {
  if (FAILED(Validate())) return E_FAIL;
  const int merged = down_ ? grid_.MergeDown(cell_, true) : grid_.MergeAcross(cell_, true);
  if (merged) {
    // Tidying runs only after a successful merge: rows left empty go first, then redundant lines
    // at the merged cell are collapsed in the direction of the merge, and Renumber comes last so
    // that the indices match what is left for CaretAtCell.
    grid_.DeleteEmptyRows();
    if (down_)
      grid_.CollapseRowsAt(cell_);
    else
      grid_.CollapseColumnsAt(cell_);
    grid_.Renumber();
  }
  CaretAtCell(column_, rowIndex_);
  return merged ? S_OK : E_FAIL;
}

SplitCellContext::SplitCellContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range, bool rows, bool withCount,
                                   unsigned count)
    : TableEditContext(rules, encoder, factory, runManager, range), rows_(rows), withCount_(withCount) {
  count_ = count;
  // Without a count the split takes apart an existing span, which needs a span of at least 2 in
  // that direction. With a count even a cell of span 1 may be split.
  if (ready_ && !withCount && (rows ? cell_->rowSpan : cell_->colSpan) < 2) ready_ = 0;
}

HRESULT SplitCellContext::Apply() {
  if (FAILED(Validate())) return E_FAIL;
  int done;
  if (rows_)
    done = withCount_ ? grid_.SplitIntoRows(cell_, count_) : grid_.SplitRowSpanOnce(cell_, true);
  else
    done = withCount_ ? grid_.SplitIntoColumns(cell_, count_, true) : grid_.SplitColSpanOnce(cell_, true);
  CaretAtCell(column_, rowIndex_);
  return done ? S_OK : E_FAIL;
}

// ---- row and column counts ----

TableCountContext::TableCountContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                     ICorvelRunFactory& factory, CorvelRunManager* runManager, Run* table,
                                     unsigned count, bool rows, bool extend)
    : TableEditContext(rules, encoder, factory, runManager, table, count), rows_(rows), extend_(extend) {
  // Removal is limited to what exists: 10 rows asked of a table of 4 becomes 4. This also keeps
  // the unsigned subtractions in Apply from wrapping below zero.
  if (ready_ && !extend) count_ = std::min(count_, rows ? grid_.rowCount : grid_.columnCount);
  if (!extend) AffectNeighboursOfTable();
}

HRESULT TableCountContext::Apply() {
  if (FAILED(Validate())) return E_FAIL;
  if (extend_) {
    HRESULT result = S_OK;
    const unsigned lastColumn = grid_.columnCount ? grid_.columnCount - 1 : 0;
    for (unsigned i = 0; i < count_ && result == S_OK; ++i) {
      // Lines are added at the end. The row count is read afresh on each pass, while for columns i
      // stands in for the growth: with 3 columns the passes insert after 2, 3 and 4.
      const int done = rows_ ? grid_.InsertRowBelow(grid_.rowCount ? grid_.rowCount - 1 : 0)
                             : grid_.InsertColumnAfter(lastColumn + i);
      if (!done) result = E_FAIL;
    }
    SelectTable();
    return result;
  }
  if (rows_) {
    const unsigned first = grid_.rowCount - count_;
    // Rows are deleted at a fixed index as the later ones move up: of 5 rows with 2 to go, row 3
    // is deleted until 3 are left. The break stops the loop if a deletion fails, as the count
    // would then never fall.
    while (grid_.rowCount > first)
      if (!grid_.DeleteRow(grid_.RowAt(first))) break;
  } else {
    // The count is taken before the first deletion and columns go from the right, so the remaining
    // indices stay valid: of 4 columns with 2 to go, 3 is deleted and then 2.
    const unsigned columns = grid_.columnCount;
    for (unsigned i = 0; i < count_; ++i) grid_.DeleteColumn(columns - 1 - i);
  }
  if (grid_.rowCount == 0)
    RemoveTable();
  else
    SelectTable();
  return S_OK;
}
