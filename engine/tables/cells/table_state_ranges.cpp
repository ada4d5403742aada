// The cell selection as run ranges and run trees: the range it stands for,
// selecting from a range, copies and deletion of table parts, and the copy
// the edit history keeps.
#include <algorithm>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"

namespace {

RunRange CollapsedAt(Run* run) {
  RunRange range;
  range.Set(run, 1, run, 1, 2);
  return range;
}

}  // namespace

// Spans from the first to the last selected cell in row order and fails on a gap. In a 2 by 2
// grid, (0, 0) with (0, 1) works; (0, 0) with (1, 0) fails, because the unselected (0, 1) comes
// between. Slots without cells make no gap, and out is untouched on failure.
bool TableState::GetRunRange(RunRange& out) const {
  Run* first = nullptr;
  Run* last = nullptr;
  bool after = false;
  const int rows = std::min(SlotRows(), rowCount);
  // Rows whose cells are selected from their first cell on, for row mode.
  auto rowFromStart = [&](int i) {
    for (int j = 0; j < std::min(columnCount, SlotColumns(i)); ++j)
      if (Slot(i, j).cell) return Slot(i, j).selected != 0;
    return false;
  };
  int firstRow = -1, lastRow = -1;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < std::min(columnCount, SlotColumns(i)); ++j) {
      const CorvelCellState& slot = Slot(i, j);
      if (!slot.cell) continue;
      if (!slot.selected) {
        if (first) after = true;
        continue;
      }
      if (after) return false;
      if (!first) {
        first = slot.cell->run;
        firstRow = i;
      }
      last = slot.cell->run;
      lastRow = i;
    }
  if (!first) return false;
  if (rowSelectMode) {
    // In row mode the ends become the row runs. SelectCellsInRunRange recognises rows by just such
    // ends, TR runs with offsets 0 and -1, and switches row mode on again.
    if (rowFromStart(firstRow) && Slot(firstRow, 0).cell) first = Slot(firstRow, 0).cell->row->run;
    if (rowFromStart(lastRow)) {
      for (int j = 0; j < SlotColumns(lastRow); ++j)
        if (Slot(lastRow, j).cell) {
          last = Slot(lastRow, j).cell->row->run;
          break;
        }
    }
  }
  out.Set(first, 0, last, -1, 2);
  out.PrepareForEdit();
  return true;
}

bool TableState::SelectCellsInRunRange(const RunRange& range, int includeEmpty) {
  // Starts from an empty selection, without recording anything for the incremental draw.
  for (auto& row : rows_)
    for (CorvelCellState& slot : row) slot.SetSelected(0, 0);
  struct Walk {
    TableState* state;
    int includeEmpty;
    int lockDepth = 0;
    int row = 0;
    int column = 0;
    bool result = false;
  } walk{this, includeEmpty};
  RunWalker walker;
  RunWalkCallback visit = [](RunWalker*, Run* run, int, int leaving, void* user) {
    auto& w = *static_cast<Walk*>(user);
    if (!run->IsTagged()) return kWalkContinue;
    // The depth counts nested locked regions, and cells met while it is 1 or more are left out.
    if (run->tag == TAG_QV_BEGINLOCK && !leaving) ++w.lockDepth;
    if (run->tag == TAG_QV_ENDLOCK && !leaving) --w.lockDepth;
    if (leaving) return kWalkContinue;
    if (run->tag == TAG_TABLE) {
      // Reaching this table's own run counts as success, although its cells are not visited from
      // there.
      if (run == w.state->tableRun) w.result = true;
      // The children of a table are skipped, so cells of nested tables are never looked up in
      // these slots.
      return kWalkSkipChildren;
    }
    if (w.lockDepth >= 1 || (run->tag != TAG_TD && run->tag != TAG_TH)) return kWalkContinue;
    TableState& s = *w.state;
    // The search resumes where the last match was found, which relies on the walk meeting cells in
    // the same order as the slots. A cell run that matches no slot would move the position to the
    // end, and later cells would not be found.
    for (; w.row < s.SlotRows(); ++w.row, w.column = 0)
      for (; w.column < s.SlotColumns(w.row); ++w.column) {
        CorvelCellState& slot = s.rows_[static_cast<size_t>(w.row)][static_cast<size_t>(w.column)];
        if (!slot.cell || slot.cell->run != run) continue;
        // An empty cell still ends the search when it is left out, so the position stays on its
        // slot.
        if (w.includeEmpty || !slot.cell->empty) {
          slot.SetSelected(1, 0);
          w.result = true;
        }
        return kWalkContinue;
      }
    return kWalkContinue;
  };
  // The same function fills each callback entry and sorts out the kinds of run itself.
  for (RunWalkCallback& callback : walker.callbacks) callback = visit;
  walker.Walk(range, &walk);
  if (range.start.run && range.end.run && range.start.run->tag == TAG_TR && range.end.run->tag == TAG_TR &&
      range.start.offset == 0 && range.end.offset == -1)
    rowSelectMode = 1;
  return walk.result;
}

// Clones the whole table and then deletes the unselected cells from the clone, so the document's
// table is untouched. The caller owns the result and gives it back through FreeRun. An error text
// is set only when a required rectangle is missing.
Run* TableState::CopySelection(CString& error, bool requireRectangle) {
  if (!tableRun) return nullptr;
  int top, left, bottom, right;
  if (requireRectangle && !IsSelectionRectangular(top, left, bottom, right)) {
    if (!error.LoadString(kNonRectangularCopyTextId)) error = u"Only a rectangular block of cells can be copied.";
    return nullptr;
  }
  CellIndexList unselected;
  // The positions come from the slots but are applied to a grid built from the clone, so the slots
  // must match the table's present structure.
  for (int i = 0; i < SlotRows(); ++i)
    for (int j = 0; j < SlotColumns(i); ++j)
      if (Slot(i, j).cell && !Slot(i, j).selected)
        unselected.push_back({static_cast<unsigned>(i), static_cast<unsigned>(j)});
  RunFactory* factory = GetRunFactory();
  Run* clone = nullptr;
  if (!factory || FAILED(factory->Clone(tableRun, &clone, TRUE)) || !clone) return nullptr;
  TableGridModel grid;
  grid.Init(factory, false);
  if (!grid.BuildFromTable(clone)) {
    factory->Free(clone);
    return nullptr;
  }
  int wholeTable = 0, columns = 0;
  const char16_t* kind = nullptr;
  // Rows are tested before columns, so a fully selected table is labelled as rows. A lone cell of
  // a one-column table counts as a row only in row mode, because the argument is 0.
  if (SelectionIsWholeRows(wholeTable, 0))
    kind = u"CopyTableRow";
  else if (SelectionIsWholeColumns(columns))
    kind = u"CopyTableColumn";
  else if (HasSelection())
    kind = u"CopyTableCell";
  if (kind) clone->SetAttribute(ATTR_TLCOPYTYPE, kind, nullptr);
  grid.DeleteCells(unselected);
  return clone;
}

void TableState::FreeRun(Run* run) {
  if (RunFactory* factory = GetRunFactory(); factory && run) factory->Free(run);
}

bool TableState::AcceptFragment(Run* fragment) {
  int top, left, bottom, right;
  TableGridModel own, other;
  if (!tableRun || !fragment || !own.BuildFromTable(tableRun) || !other.BuildFromTable(fragment) ||
      !IsSelectionRectangular(top, left, bottom, right))
    return false;
  FreeRun(fragment);
  return true;
}

// The range passed in is ignored; the slots decide what goes.
int TableState::DeleteSelectedParts(const RunRange&) {
  RunRange next;
  return DeleteSelection(next) ? 1 : 0;
}

bool TableState::DeleteSelection(RunRange& newSelection) {
  int top, left, bottom, right;
  if (!tableRun || !IsSelectionRectangular(top, left, bottom, right)) return false;
  RunFactory* factory = GetRunFactory();
  if (!factory) return false;
  TableGridModel grid;
  grid.Init(factory, false);
  if (!grid.BuildFromTable(tableRun)) return false;
  const bool fullWidth = right - left + 1 == columnCount;
  // Full width takes precedence, so a fully selected table is handled as a deletion of rows,
  // although CanDeleteSelection answers false for it.
  const bool fullHeight = !fullWidth && bottom - top + 1 == rowCount;
  if (!fullWidth && !fullHeight) return false;

  // Deleting rows collects one width per column, and deleting columns one height per row. This is
  // done before any cell leaves the grid.
  DimensionInfos sizes(static_cast<size_t>(fullWidth ? columnCount : rowCount));
  CellIndexList selected;
  int smallestSpan = 0, reference = -1;
  for (int i = 0; i < std::min(rowCount, SlotRows()); ++i)
    for (int j = 0; j < std::min(columnCount, SlotColumns(i)); ++j) {
      const CorvelCellState& slot = Slot(i, j);
      if (!slot.cell) continue;
      const auto at = CellIndices{static_cast<unsigned>(i), static_cast<unsigned>(j)};
      if (slot.selected) selected.push_back(at);
      if (fullWidth) {
        grid.CollectColumnWidth(sizes, at.row, at.column, slot.selected != 0);
        const int span = ColumnSpanAt(i, j);
        // Among the remaining merged cells, remembers the row of the one with the smallest span of
        // 2 or more. Spans of 3 in row 1 and 2 in row 4 give reference 4; the first wins a tie,
        // and -1 means there is none.
        if (!slot.selected && span >= 2 && (smallestSpan == 0 || span < smallestSpan)) {
          smallestSpan = span;
          reference = i;
        }
      } else {
        grid.CollectRowHeight(sizes, at.row, at.column, slot.selected != 0);
        const int span = RowSpanAt(i, j);
        if (!slot.selected && span >= 2 && (smallestSpan == 0 || span < smallestSpan)) {
          smallestSpan = span;
          reference = j;
        }
      }
    }
  if (fullWidth)
    grid.DistributeWidths(sizes, selected, reference);
  else
    grid.DistributeHeights(sizes, selected, reference);

  // Where the selection goes: the row below (above at the end), the column
  // right (left at the end); the table itself without a neighbour.
  ViewItemTableCell* neighbour = nullptr;
  if (fullWidth) {
    // With 5 rows, deleting rows 1 to 2 leads to row 3, and deleting rows 3 to 4 leads to row 2.
    // Deleting all rows gives -1, hence no neighbour.
    const int r = bottom + 1 < rowCount ? bottom + 1 : top - 1;
    if (r >= 0 && r < rowCount) neighbour = GetCell(r, 0);
  } else {
    const int c = right + 1 < columnCount ? right + 1 : left - 1;
    if (c >= 0 && c < columnCount) neighbour = GetCell(0, c);
  }
  // A neighbouring row or column whose first slot is covered by a merged cell also gives no cell,
  // and then the table itself is taken.
  if (neighbour)
    newSelection = CollapsedAt(neighbour->run);
  else
    newSelection.Set(tableRun, 0, tableRun, -1, 2);
  newSelection.PrepareForEdit();

  // Refresh keeps marks by position, so a mark left here would pass to the row or column that
  // moves into the deleted place.
  for (auto& row : rows_)
    for (CorvelCellState& slot : row) slot.SetSelected(0, 0);
  grid.DeleteCells(selected);
  if (fullWidth)
    grid.CollapseAllRows();
  else
    grid.CollapseAllColumns();
  const int attr = fullWidth ? ATTR_HEIGHT : ATTR_WIDTH;
  const char16_t* size = tableRun->GetAttribute(attr, nullptr, false);
  // A percentage size is left alone, since it doesn't depend on the remaining cells.
  if (size && !std::char_traits<char16_t>::find(size, std::char_traits<char16_t>::length(size), u'%')) {
    int tableSize = 0, sum = 0;
    if (grid.SumDimensions(attr, &tableSize, &sum, nullptr)) {
      const int needed = fullWidth ? grid.TotalHeight(sum) : grid.TotalWidth(sum);
      // The table's size is only ever reduced: at a height of 300, remaining rows that need 200
      // set it to 200, while a need of 350 leaves it.
      if (needed < ReadDecimal(size)) TableGridModel::SetCellDimension(tableRun, attr, needed, false);
    }
  }
  return true;
}

// The caller owns the copy. Its tableRun, document and liveTable start out null, so destroying it
// notifies no table item; AttachToRun and Refresh set the run and the table later.
TableState* TableState::Clone() const {
  auto* copy = new (std::nothrow) TableState(rowCount, columnCount);
  if (!copy) return nullptr;
  copy->stale = stale;
  copy->includeEmptyCells = includeEmptyCells;
  copy->rangePending = rangePending;
  copy->pendingTop = pendingTop;
  copy->pendingLeft = pendingLeft;
  copy->pendingBottom = pendingBottom;
  copy->pendingRight = pendingRight;
  copy->markRow = markRow;
  copy->markColumn = markColumn;
  copy->rows_ = rows_;
  // The copy's slots name no cells and answer to the copy, which may outlive
  // this state.
  for (auto& row : copy->rows_)
    for (CorvelCellState& slot : row) {
      // A copied cell pointer would dangle once the table item goes, because ForgetTable clears
      // only the state the item knows.
      slot.cell = nullptr;
      slot.owner = copy;
    }
  return copy;
}

bool TableState::IsEqual(const SelectionState* other) const {
  const auto* that = dynamic_cast<const TableState*>(other);
  if (!that || that->rowCount != rowCount || that->columnCount != columnCount) return false;
  const int rows = std::min(SlotRows(), that->SlotRows());
  for (int i = 0; i < rows; ++i) {
    bool compared = false;
    const int columns = std::min(SlotColumns(i), that->SlotColumns(i));
    for (int j = 0; j < columns; ++j) {
      const CorvelCellState& a = Slot(i, j);
      const CorvelCellState& b = that->Slot(i, j);
      // Compares a live state with a copy from Clone, whose slots name no cells. A slot counts
      // only when one side has a cell, which leaves out covered slots, as they are null on both
      // sides. Two copies therefore never compare equal.
      if ((a.cell != nullptr) == (b.cell != nullptr)) continue;
      if (a.selected != b.selected) return false;
      compared = true;
    }
    // A row in which no slot could be compared makes the states unequal.
    if (!compared) return false;
  }
  return rows > 0;
}

bool TableState::GetSelectionCornerRange(RunRange& out, int byColumns, int fromStart) const {
  const int rows = std::min(SlotRows(), rowCount);
  auto selectedCell = [&](int i, int j) { return InGrid(i, j) && Slot(i, j).selected && Slot(i, j).cell; };
  int row = -1, column = -1;
  if (!byColumns && fromStart) {
    for (int i = 0; i < rows; ++i) {
      int first = -1;
      for (int j = 0; j < columnCount && first < 0; ++j)
        if (selectedCell(i, j)) first = j;
      if (first < 0) continue;
      // Keeps the smallest first column seen so far; column 0 can't be bettered, so the search
      // stops there.
      column = column < 0 ? first : std::min(column, first);
      row = i;
      if (first == 0) break;
    }
  } else if (!byColumns) {
    for (int i = 0; i < rows && column != columnCount - 1; ++i) {
      int last = -1;
      // Marked slots without a cell count here, since a merged cell may cover the selection's
      // right edge.
      for (int j = columnCount - 1; j >= 0 && last < 0; --j)
        if (InGrid(i, j) && Slot(i, j).selected) last = j;
      if (last < 0) continue;
      column = std::max(column, last);
      row = i;
    }
    // The column found may have no cell in that row, so the topmost row with a cell in this column
    // is taken instead.
    if (column >= 0)
      for (int i = 0; i < rows; ++i)
        if (GetCell(i, column)) {
          row = i;
          break;
        }
  } else if (fromStart) {
    // The same search with rows and columns exchanged: the smallest first row, stopping at row 0.
    for (int j = 0; j < columnCount; ++j) {
      int first = -1;
      for (int i = 0; i < rows && first < 0; ++i)
        if (selectedCell(i, j)) first = i;
      if (first < 0) continue;
      row = row < 0 ? first : std::min(row, first);
      column = j;
      if (first == 0) break;
    }
  } else {
    for (int j = 0; j < columnCount && row != rows - 1; ++j) {
      int last = -1;
      for (int i = rows - 1; i >= 0 && last < 0; --i)
        if (InGrid(i, j) && Slot(i, j).selected) last = i;
      if (last < 0) continue;
      row = std::max(row, last);
      column = j;
    }
  }
  // A corner that falls on a covered slot gives no cell, so the method returns false and leaves
  // out as it was.
  ViewItemTableCell* cell = row >= 0 && column >= 0 ? GetCell(row, column) : nullptr;
  if (!cell) return false;
  out = CollapsedAt(cell->run);
  return true;
}
