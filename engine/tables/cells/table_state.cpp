/*
 * Tracks which cells of one table are selected, as a grid of slots owned through the table run's
 * selection data. A refresh walks the table's cells into the slots and trims the grid, replacing
 * cells and rectangles but leaving the selected marks. Marking a cell also records pending flags,
 * which tell the next incremental draw which frames to invert. The queries build on each other:
 * bounds give a rectangle, and the rectangle decides on whole rows, whole columns, deleting and
 * copying. Between refreshes the slots can differ in number from rowCount and columnCount, so
 * index checks go by the slots.
 */
#include "engine/tables/cells/table_state.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_data.h"
#include "engine/tables/items/view_item_table.h"

namespace {

// Keeps a table's state on its run; an edit of the table or around it marks
// the state stale until the table refreshes it.
class TableSelectionData : public SelectionRunData {
 public:
  explicit TableSelectionData(TableState* state) : state_(state) {}
  // The data object owns the state, so once attached a state must not be deleted by anyone else.
  ~TableSelectionData() override { delete state_; }
  void OnAncestorEdit(const RunRange&, int) override { state_->stale = 1; }
  void OnEdit(int) override { state_->stale = 1; }
  SelectionState* GetStoredState() const override { return state_; }
  SelectionState* GetActiveState() const override { return state_; }
  TableState* State() const { return state_; }

 private:
  TableState* state_;
};

}  // namespace

// Deselecting returns before the lock check below: with track at the return inside the branch,
// without it at the test for on.
void CorvelCellState::SetSelected(int on, int track) {
  if (on == selected) return;
  const int pendingBefore = togglePending;
  selected = on;
  if (track) {
    if (!on) {
      togglePending = 1;
      return;
    }
    // The frame of a cell cleared by ClearSelection is still on screen until the next draw.
    // Selecting the cell again cancels the erase; a toggle would invert the frame away.
    if (erasePending)
      erasePending = 0;
    else
      togglePending = 1;
  }
  // A slot that names no cell, or whose state has no document, is marked without a lock check.
  if (!on || !owner || !owner->document || !cell || !cell->run) return;
  LockedRegionQueries* regions = owner->document->GetLockedRegionSet();
  if (!regions || (cell->run->tag != TAG_TD && cell->run->tag != TAG_TH)) return;
  RunRange range;
  range.Set(cell->run, 0, cell->run, 1, 2);
  // A refused cell gets its earlier togglePending back, so the attempt adds no toggle of its own.
  if (regions->CollectIntersecting(range, nullptr)) {
    selected = 0;
    togglePending = pendingBefore;
  }
}

TableState::TableState(int rows, int columns) : rowCount(rows), columnCount(columns) {}

TableState::~TableState() {
  // The table item remembers this state since Refresh, so it must hear of the end or it would keep
  // a dangling pointer.
  if (liveTable) liveTable->ForgetState(this);
}

TableState* TableState::OfRun(Run* run) {
  // Selection data of another kind fails the cast and reads as no state.
  auto* data = run ? dynamic_cast<TableSelectionData*>(run->GetSelectionData()) : nullptr;
  return data ? data->State() : nullptr;
}

void TableState::AttachToRun(Run* run) {
  if (!run) return;
  tableRun = run;
  // Attaching twice must not make a second data object, as both would delete the same state.
  if (OfRun(run) == this) return;
  run->SetSelectionData(new TableSelectionData(this));
}

void TableState::RebindCopy(Run* run) {
  // When the clone can't be allocated, the run keeps the selection data it had.
  if (TableState* copy = Clone()) copy->AttachToRun(run);
}

// ---- slots ----

int TableState::SetCellState(ViewItemTableCell* cell, const RECT& rect, int row, int column, int columnWidth,
                             int rowHeight, void* user) {
  // Creates the slot if needed and overwrites its geometry and cell, but not its selected mark or
  // pending flags. This is how a selection outlives a new layout. Returns 0 for a null state or a
  // negative index.
  auto* state = static_cast<TableState*>(user);
  if (!state || row < 0 || column < 0) return 0;
  auto& rows = state->rows_;
  while (static_cast<int>(rows.size()) <= row) rows.emplace_back();
  auto& slots = rows[static_cast<size_t>(row)];
  if (column >= static_cast<int>(slots.size())) {
    slots.resize(static_cast<size_t>(column) + 1);
    // Growing can add several slots at once: with one slot present, column 3 makes four, and slots
    // 1 and 2 need their owner too.
    for (CorvelCellState& slot : slots) slot.owner = state;
  }
  CorvelCellState& slot = slots[static_cast<size_t>(column)];
  slot.rect = rect;
  slot.cell = cell;
  slot.columnWidth = columnWidth;
  slot.rowHeight = rowHeight;
  slot.owner = state;
  return 1;
}

// Only cuts, never adds slots. Negative counts are raised to 0 before the cast to size_t, where
// they would become huge.
void TableState::TrimGrid(int rows, int columns) {
  for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
    if (static_cast<int>(it->size()) > columns) it->resize(static_cast<size_t>(std::max(columns, 0)));
  if (static_cast<int>(rows_.size()) > rows) rows_.resize(static_cast<size_t>(std::max(rows, 0)));
  rowCount = rows;
  columnCount = columns;
}

void TableState::Refresh(ViewItemTable* table) {
  // A state follows one table item at a time, so the previous item lets go before the new one is
  // remembered.
  if (liveTable && liveTable != table) liveTable->ForgetState(this);
  liveTable = table;
  table->RememberState(this);
  table->ForEachCell(&TableState::SetCellState, this);
  // Trimming follows the walk and drops slots beyond the new grid, along with their marks.
  TrimGrid(table->RowCount(), table->columnCount);
  tableRun = table->run;
  stale = 0;
}

void TableState::ForgetTable(ViewItemTable* table) {
  // Once a newer table has refreshed the state, the old one's farewell must not clear the newer
  // cells.
  if (liveTable != table) return;
  liveTable = nullptr;
  for (auto& row : rows_)
    for (CorvelCellState& slot : row) slot.cell = nullptr;
}

// Tests the slots rather than rowCount and columnCount. Rows can differ in length, so the column
// is checked against its own row, and only after the row is known to exist.
bool TableState::InGrid(int row, int column) const {
  return row >= 0 && row < SlotRows() && column >= 0 && column < SlotColumns(row);
}

void TableState::ClampCell(int& row, int& column) const {
  // The row is clamped first because the column's limit is the length of that row. With no slots
  // at all the result is 0, 0, which InGrid still rejects.
  row = std::clamp(row, 0, std::max(0, SlotRows() - 1));
  column = std::clamp(column, 0, SlotRows() > 0 ? std::max(0, SlotColumns(row) - 1) : 0);
}

ViewItemTableCell* TableState::GetCell(int row, int column) const {
  return InGrid(row, column) ? Slot(row, column).cell : nullptr;
}

Run* TableState::GetCellRun(int row, int column) const {
  ViewItemTableCell* cell = GetCell(row, column);
  return cell ? cell->run : nullptr;
}

RECT TableState::GetCellRect(int row, int column) const {
  return InGrid(row, column) ? Slot(row, column).rect : RECT{0, 0, 0, 0};
}

bool TableState::IsCellSelected(int row, int column) const {
  return InGrid(row, column) && Slot(row, column).selected != 0;
}

CorvelCellState* TableState::GetClampedSlot(int row, int column) {
  if (rows_.empty()) return nullptr;
  ClampCell(row, column);
  // Even a clamped position can lack a slot: a row added by InsertEmptyRows starts with none.
  if (!InGrid(row, column)) return nullptr;
  return &rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

bool TableState::FindCellOfRun(const Run* run, int& row, int& column) const {
  for (int i = 0; i < SlotRows(); ++i)
    for (int j = 0; j < SlotColumns(i); ++j)
      if (Slot(i, j).cell && Slot(i, j).cell->run == run) {
        row = i;
        column = j;
        return true;
      }
  return false;
}

int TableState::RowSpanAt(int row, int column) const {
  ViewItemTableCell* cell = GetCell(row, column);
  // Clips the span to the grid: with 4 rows, a cell at row 3 with rowSpan 3 gives min(3, 1) = 1.
  // The lower limit of 1 covers a zero span and a row beyond rowCount.
  return cell ? std::max(1, std::min(cell->rowSpan, rowCount - row)) : 1;
}

int TableState::ColumnSpanAt(int row, int column) const {
  ViewItemTableCell* cell = GetCell(row, column);
  return cell ? std::max(1, std::min(cell->columnSpan, columnCount - column)) : 1;
}

// ---- selecting ----

void TableState::MarkCell(int row, int column, bool mark) {
  if (InGrid(row, column)) rows_[static_cast<size_t>(row)][static_cast<size_t>(column)].SetSelected(mark ? 1 : 0, 1);
}

void TableState::ClearSelection() {
  for (auto& row : rows_)
    for (CorvelCellState& slot : row)
      if (slot.selected) {
        slot.selected = 0;
        // Uses erasePending instead of togglePending so that SetSelected can recognise a cell
        // selected again before the draw.
        slot.erasePending = 1;
      }
}

void TableState::UpdateAllCells(bool on, bool track) {
  for (int i = 0; i < SlotRows(); ++i) SelectRow(i, on ? 1 : 0, track ? 1 : 0, includeEmptyCells);
  // Has to follow the loop, since SelectRow switches row mode on whenever it selects.
  rowSelectMode = 0;
}

void TableState::SelectRow(int row, int on, int track, int includeEmpty) {
  if (row < 0 || row >= SlotRows()) return;
  for (CorvelCellState& slot : rows_[static_cast<size_t>(row)]) {
    // Empty cells are passed over only when selecting; deselecting reaches the whole row.
    if (on && !includeEmpty && slot.cell && slot.cell->empty) continue;
    slot.SetSelected(on, track);
  }
  // Row mode lets a one-column table tell a selected row from a selected cell, and makes
  // GetRunRange widen its ends to the row runs.
  if (on) rowSelectMode = 1;
}

void TableState::SelectColumn(int column, int on) {
  for (auto& row : rows_)
    if (column >= 0 && column < static_cast<int>(row.size())) row[static_cast<size_t>(column)].SetSelected(on, 1);
  rowSelectMode = 0;
}

void TableState::ToggleCell(int row, int column) {
  if (!InGrid(row, column)) return;
  CorvelCellState& slot = rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  slot.SetSelected(!slot.selected, 1);
}

void TableState::SelectRange(int top, int left, int bottom, int right, int on, int track, int defer) {
  // A deferred call keeps just the corners and drops on and track; ApplyPendingRange later selects
  // them untracked. A second deferred call replaces the first.
  if (defer) {
    pendingTop = top;
    pendingLeft = left;
    pendingBottom = bottom;
    pendingRight = right;
    rangePending = 1;
    return;
  }
  if (top == -1 || left == -1) return;
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  // A range past the grid gets slots without cells, so its marks have a place before a refresh
  // fills them in. For a 2 by 2 grid and bottom 2, slots (2, 0) and (2, 1) appear while rowCount
  // stays 2.
  if (bottom >= rowCount)
    for (int r = rowCount; r <= bottom; ++r)
      for (int j = 0; j < columnCount; ++j) SetCellState(nullptr, RECT{0, 0, 0, 0}, r, j, 1, 1, this);
  if (right >= columnCount)
    for (int c = columnCount; c <= right; ++c)
      for (int j = 0; j < rowCount; ++j) SetCellState(nullptr, RECT{0, 0, 0, 0}, j, c, 1, 1, this);
  // The spans of the two corner cells can push the range further. With top 0 holding a cell of
  // rowSpan 3 and bottom 1 a plain cell, the last row is max(0 + 3 - 1, 1 + 1 - 1) = 2.
  const int lastRow = std::max(top + RowSpanAt(top, left) - 1, bottom + RowSpanAt(bottom, right) - 1);
  const int lastColumn = std::max(left + ColumnSpanAt(top, left) - 1, right + ColumnSpanAt(bottom, right) - 1);
  for (int r = top; r <= lastRow; ++r)
    for (int c = left; c <= lastColumn; ++c)
      if (CorvelCellState* slot = GetClampedSlot(r, c)) slot->SetSelected(on, track);
}

void TableState::ApplyPendingRange() {
  if (!rangePending) return;
  // The old marks go first, so the deferred range replaces the selection instead of adding to it.
  // This also ends row mode.
  UpdateAllCells(false, false);
  rangePending = 0;
  SelectRange(pendingTop, pendingLeft, pendingBottom, pendingRight, 1, 0, 0);
}

// ---- reading the selection ----

bool TableState::HasSelection() const {
  // Counts marked slots that hold no cell as well, unlike GetSelectionBounds.
  for (const auto& row : rows_)
    for (const CorvelCellState& slot : row)
      if (slot.selected) return true;
  return false;
}

bool TableState::GetSelectionBounds(int& top, int& left, int& bottom, int& right) const {
  top = left = bottom = right = -1;
  for (int i = 0; i < std::min(rowCount, SlotRows()); ++i)
    for (int j = 0; j < std::min(columnCount, SlotColumns(i)); ++j) {
      const CorvelCellState& slot = Slot(i, j);
      if (!slot.selected || !slot.cell) continue;
      // The top left corner is the first selected cell in row order, so left need not be the
      // smallest column. With (0, 2) and (1, 0) selected, left is 2, and IsSelectionRectangular
      // then rejects the selection because (1, 0) lies outside.
      if (top < 0) {
        top = i;
        left = j;
      }
      bottom = std::max(bottom, i + RowSpanAt(i, j) - 1);
      right = std::max(right, j + ColumnSpanAt(i, j) - 1);
    }
  return top >= 0 && left >= 0 && bottom >= 0 && right >= 0;
}

bool TableState::IsSelectionRectangular(int& top, int& left, int& bottom, int& right) const {
  // After this call the outputs hold the bounds even if the answer turns out false; with nothing
  // selected they are all -1.
  if (!GetSelectionBounds(top, left, bottom, right)) return false;
  bottom = std::max(top + RowSpanAt(top, left) - 1, bottom + RowSpanAt(bottom, right) - 1);
  right = std::max(left + ColumnSpanAt(top, left) - 1, right + ColumnSpanAt(bottom, right) - 1);
  bottom = std::min(bottom, rowCount - 1);
  for (int i = 0; i < std::min(rowCount, SlotRows()); ++i)
    for (int j = 0; j < std::min(columnCount, SlotColumns(i)); ++j) {
      const CorvelCellState& slot = Slot(i, j);
      if (!slot.cell) continue;
      const int lastRow = i + RowSpanAt(i, j) - 1;
      const int lastColumn = j + ColumnSpanAt(i, j) - 1;
      // A cell meets the block if any part of its span does, and the selection is rectangular when
      // exactly the meeting cells are selected. With (0, 0) and (0, 2) selected, (0, 1) meets
      // columns 0 to 2 unselected, so the answer is false.
      const bool meets = !(lastRow < top || i > bottom || lastColumn < left || j > right);
      if (meets != (slot.selected != 0)) return false;
    }
  return true;
}

bool TableState::IsRowSelected(int row, int singleColumnCounts) const {
  if (row < 0 || row >= SlotRows() || SlotColumns(row) == 0) return false;
  // In a one-column table a selected cell fills its row, so it counts as a row only if the caller
  // asks for that or row mode is on.
  if (columnCount == 1 && !singleColumnCounts && !rowSelectMode) return false;
  // Slots without a cell are tested too, so positions covered by a merged cell must be marked for
  // the row to count.
  for (const CorvelCellState& slot : rows_[static_cast<size_t>(row)])
    if (!slot.selected) return false;
  return true;
}

bool TableState::IsColumnSelected(int column) const {
  if (rows_.empty()) return false;
  for (int i = 0; i < SlotRows(); ++i)
    if (column < 0 || column >= SlotColumns(i) || !Slot(i, column).selected) return false;
  return true;
}

bool TableState::SelectionIsWholeRows(int& wholeTable, int singleColumnCounts) const {
  int rows = 0;
  return CountSelectedWholeRows(wholeTable, rows, singleColumnCounts);
}

bool TableState::CountSelectedWholeRows(int& wholeTable, int& rows, int singleColumnCounts) const {
  int top, left, bottom, right;
  const bool rectangle = IsSelectionRectangular(top, left, bottom, right);
  // Meaningful only when the method returns true: with no selection the bounds are all -1 and this
  // gives 1.
  rows = bottom - top + 1;
  if (!rectangle) return false;
  if (right - left + 1 == columnCount && bottom - top + 1 == rowCount) {
    // Written only for the whole table, so the caller sets wholeTable to 0 beforehand. This case
    // comes before the row tests and therefore needs no row mode.
    wholeTable = 1;
    return true;
  }
  for (int r = top; r <= bottom; ++r)
    if (!IsRowSelected(r, singleColumnCounts)) return false;
  return true;
}

bool TableState::SelectionIsWholeColumns(int& columns) const {
  int top, left, bottom, right;
  columns = 0;
  if (!IsSelectionRectangular(top, left, bottom, right)) return false;
  if (right - left + 1 == columnCount && bottom - top + 1 == rowCount) {
    columns = columnCount;
    return true;
  }
  for (int c = left; c <= right; ++c) {
    if (!IsColumnSelected(c)) return false;
    // Counts up as it goes, so after a false result columns may hold a partial count.
    ++columns;
  }
  return true;
}

bool TableState::CanDeleteSelection() const {
  int top, left, bottom, right;
  if (!IsSelectionRectangular(top, left, bottom, right)) return false;
  const bool fullWidth = right - left + 1 == columnCount;
  const bool fullHeight = bottom - top + 1 == rowCount;
  // Exactly one direction must be full. In a 3 by 4 table, row 1 across all 4 columns passes,
  // while a 2 by 2 block and the whole table do not.
  return fullWidth != fullHeight;
}

bool TableState::CanCopySelection() const {
  int top, left, bottom, right;
  if (!IsSelectionRectangular(top, left, bottom, right)) return false;
  return !(right - left + 1 == columnCount && bottom - top + 1 == rowCount);
}

bool TableState::HasSingleSelectedCell() const {
  int count = 0;
  for (const auto& row : rows_)
    for (const CorvelCellState& slot : row)
      if (slot.selected && slot.cell) ++count;
  return count == 1;
}

// ---- marks and grid growth ----

void TableState::SetMark(int row, int column, int value) {
  markRow = row;
  markColumn = column;
  markValue = value;
}

bool TableState::GetMark(int& row, int& column, int& value) const {
  // ClearMark stores -2 for no mark, while -1 is still a valid position.
  if (markRow < -1 || markColumn < -1) return false;
  row = markRow;
  column = markColumn;
  value = markValue;
  return true;
}

void TableState::InsertEmptyRows(int n) {
  // The new rows have no slots and rowCount is unchanged; existing rows, with their marks, move
  // down by n. Zero or a negative n does nothing.
  for (int i = 0; i < n; ++i) rows_.insert(rows_.begin(), std::vector<CorvelCellState>());
}

void TableState::InsertEmptyColumns(int n) {
  for (int i = 0; i < std::min(rowCount, SlotRows()); ++i) {
    CorvelCellState empty;
    empty.owner = this;
    auto& row = rows_[static_cast<size_t>(i)];
    // Copies of the prepared slot carry the owner with them. columnCount stays as it was.
    row.insert(row.begin(), static_cast<size_t>(std::max(n, 0)), empty);
  }
}
