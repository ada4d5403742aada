// TableState: the cell selection of one table, a grid of CorvelCellState
// slots, one per row and column of the table's grid. It lives with the TABLE
// run (in the run's selection data), so that it survives re-layout; the
// table refreshes the slots' rectangles and cells after each layout. It is
// the table's selection state for the document too: copy, cut and delete of
// table parts and the cell selection kept with the edit history go through
// it.
#pragma once

#include <vector>

#include "engine/edit/paste/selection_clipboard.h"
#include "engine/model/selection/object_selections.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC32;
class CorvelDoc;
class TableState;
class ViewItemTable;
class ViewItemTableCell;

// The resource text a copy of a non-rectangular selection fails with.
inline constexpr UINT kNonRectangularCopyTextId = 9203;

struct CorvelCellState {
  int selected = 0;
  int togglePending = 0;
  int erasePending = 0;
  RECT rect{0, 0, 0, 0};
  int columnWidth = 0;
  int rowHeight = 0;
  ViewItemTableCell* cell = nullptr;
  TableState* owner = nullptr;

  // With track, the pending flags record what the next incremental draw must
  // toggle. A cell inside a locked region stays unselected.
  void SetSelected(int on, int track);
};

class TableState : public ViewItemTableState, public IObjectClipboard {
 public:
  TableState(int rows, int columns);
  ~TableState() override;

  // The state kept on the TABLE run, or none.
  static TableState* OfRun(Run* run);

  // ---- the selection state ----
  bool IsSameSelection(const SelectionState* other) const override { return IsEqual(other); }
  bool HasSeveralParts() const override { return HasSelection(); }
  int GetRange(RunRange* out) const override { return GetRunRange(*out) ? 1 : 0; }
  bool CoversWholeRowsOrColumns() const override { return CanDeleteSelection(); }
  bool CanCopyForHistory() const override { return true; }
  SelectionState* CopyForHistory() const override { return Clone(); }
  // The history keeps its copy: the run gets a copy of the copy.
  void RebindCopy(Run* run) override;

  // ---- the cell grid the table commands read ----
  int RowCount() const override { return rowCount; }
  int ColumnCount() const override { return columnCount; }
  bool CellExists(int row, int column) const override { return GetCell(row, column) != nullptr; }
  bool IsCellSelected(int row, int column) const override;
  Run* GetCellRun(int row, int column) const override;
  void MarkCell(int row, int column, bool mark) override;
  void UpdateAllCells(bool on, bool track) override;
  void GrowRowsAtStart(int count) override { InsertEmptyRows(count); }
  void GrowColumnsAtStart(int count) override { InsertEmptyColumns(count); }

  // ---- the clipboard side ----
  Run* GetClipboardFragment(CString& errorText) override { return CopySelection(errorText, true); }
  void ReleaseClipboardFragment(Run* fragment) override { FreeRun(fragment); }
  bool CopiesThroughDocument() const override { return true; }
  bool DeletesOwnParts() const override { return true; }
  int DeleteSelectedParts(const RunRange& range) override;

  bool IsEqual(const SelectionState* other) const;
  bool HasSelection() const;
  bool GetRunRange(RunRange& out) const;
  bool CanDeleteSelection() const;
  bool CanCopySelection() const;
  // A copy of the table holding only the selected part, or null (with the
  // reason in error when a rectangle was required and is missing).
  Run* CopySelection(CString& error, bool requireRectangle);
  void FreeRun(Run* run);
  // Removes the selected rows or columns; newSelection is where the
  // selection goes after.
  bool DeleteSelection(RunRange& newSelection);
  bool AcceptFragment(Run* fragment);
  TableState* Clone() const;
  void AttachToRun(Run* run);

  // ---- slots ----
  // The walk callback of ViewItemTable::ForEachCell; user is the state.
  static int SetCellState(ViewItemTableCell* cell, const RECT& rect, int row, int column, int columnWidth,
                          int rowHeight, void* user);
  void TrimGrid(int rows, int columns);
  // Takes the table's new cells and rectangles; the selection stays.
  void Refresh(ViewItemTable* table);
  // The table item that refreshed the state goes: its cells leave the slots
  // (the selection stays for the next table of the run).
  void ForgetTable(ViewItemTable* table);
  void ClampCell(int& row, int& column) const;
  ViewItemTableCell* GetCell(int row, int column) const;
  RECT GetCellRect(int row, int column) const;
  CorvelCellState* GetClampedSlot(int row, int column);
  bool FindCellOfRun(const Run* run, int& row, int& column) const;

  // ---- selecting ----
  void ClearSelection();
  void SelectRow(int row, int on, int track, int includeEmpty);
  void SelectColumn(int column, int on);
  void ToggleCell(int row, int column);
  void SelectRange(int top, int left, int bottom, int right, int on, int track, int defer);
  bool SelectCellsInRunRange(const RunRange& range, int includeEmpty);

  // ---- reading the selection ----
  bool GetSelectionBounds(int& top, int& left, int& bottom, int& right) const;
  bool IsSelectionRectangular(int& top, int& left, int& bottom, int& right) const;
  bool IsRowSelected(int row, int singleColumnCounts) const;
  bool IsColumnSelected(int column) const;
  bool SelectionIsWholeRows(int& wholeTable, int singleColumnCounts) const;
  bool CountSelectedWholeRows(int& wholeTable, int& rows, int singleColumnCounts) const;
  bool SelectionIsWholeColumns(int& columns) const;
  bool HasSingleSelectedCell() const;
  // 1 (and the corner's range) when a corner cell is found.
  bool GetSelectionCornerRange(RunRange& out, int byColumns, int fromStart) const;

  // ---- hit tests and moves ----
  bool RowAtY(POINT p, int& row) const;
  bool ColumnAtX(POINT p, int& column) const;
  bool CellAtPoint(POINT p, int& row, int& column, int exactOnly, int inflate) const;
  bool PointNearCell(POINT p, int row, int column, SIZE margins) const;
  bool MoveCellByKey(int& row, int& column, int key, int count, int wrap) const;
  void FindCoveringCell(int& row, int& column) const;

  void SetMark(int row, int column, int value);
  bool GetMark(int& row, int& column, int& value) const;
  void ClearMark() { SetMark(-2, -2, 0); }

  // Inverted 2-pixel frames: drawing a slot twice removes its highlight.
  bool DrawSelection(CDC32* dc);
  bool DrawSelectionChanges(CDC32* dc);
  void InsertEmptyRows(int n);
  void InsertEmptyColumns(int n);

  int SlotRows() const { return static_cast<int>(rows_.size()); }
  int SlotColumns(int row) const { return static_cast<int>(rows_[static_cast<size_t>(row)].size()); }
  const CorvelCellState& Slot(int row, int column) const {
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }

  int rowCount;
  int columnCount;
  int stale = 0;
  int includeEmptyCells = 1;
  Run* tableRun = nullptr;
  CorvelDoc* document = nullptr;
  int rangePending = 0;
  int pendingTop = 0;
  int pendingLeft = 0;
  int pendingBottom = 0;
  int pendingRight = 0;
  int markRow = -2;
  int markColumn = -2;
  int markValue = 0;
  int rowSelectMode = 0;
  // The table item whose cells the slots hold, told when the state goes.
  ViewItemTable* liveTable = nullptr;

 private:
  // Row and column spans of a slot's cell clipped to the grid; 1 without.
  int RowSpanAt(int row, int column) const;
  int ColumnSpanAt(int row, int column) const;
  bool InGrid(int row, int column) const;
  void ApplyPendingRange();
  bool DrawSlots(CDC32* dc, bool changesOnly);

  std::vector<std::vector<CorvelCellState>> rows_;
};
