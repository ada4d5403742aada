/*
 * Drives the cell selection of a TableState from pointer drags and from shift with an arrow key.
 * BeginTrack hands a press to the start method for its kind, Track routes later points by the mode
 * stored then, and EndTrack resets just mode and active. The selection is rebuilt between an
 * anchor cell and a current cell that follows the pointer or key. Both outlive the drag, so a
 * later extending press or arrow key can go on from them.
 */
#include "engine/tables/cells/table_cell_selector.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/tables/cells/table_state.h"

bool TableCellSelector::BeginTrack(POINT p, int type, int a, int b, int c) {
  bool ok = false;
  switch (type) {
    case kTrackCells:
      ok = StartCells(p, a, b, c);
      if (ok) mode = kTrackCells;
      break;
    case kTrackRows:
      ok = StartRows(p, a);
      if (ok) mode = kTrackRows;
      break;
    case kTrackColumns:
      ok = StartColumns(p, a);
      if (ok) mode = kTrackColumns;
      break;
    default: return false;
  }
  if (ok) active = true;
  return ok;
}

bool TableCellSelector::Track(POINT p, bool cancel) {
  if (cancel) return false;
  if (!active) {
    // With no track running, a cell drag starts here: the selection is cleared first, so the
    // toggle in StartCells turns the cell under the point on rather than off.
    state_->ClearSelection();
    mode = kTrackCells;
    active = true;
    return StartCells(p, 1, 0, 0);
  }
  switch (mode) {
    case kTrackCells: TrackCells(p); break;
    case kTrackRows: TrackRows(p); break;
    case kTrackColumns: TrackColumns(p); break;
    default: break;
  }
  return true;
}

bool TableCellSelector::EndTrack() {
  const bool was = active;
  active = false;
  mode = kTrackNone;
  return was;
}

bool TableCellSelector::StartCells(POINT p, int toggle, int extend, int inflate) {
  int row = -1, column = -1;
  if (!state_->CellAtPoint(p, row, column, 1, inflate)) return false;
  // Toggle together with extend counts as a begun track but changes neither selection nor anchor.
  if (toggle && extend) return true;
  if (toggle) {
    state_->ToggleCell(row, column);
    // The anchor moves only if GetCell reports the cell set after the toggle; toggling a cell off
    // keeps the earlier anchor, and the track is refused if there is no current row yet.
    if (state_->GetCell(row, column)) {
      anchorRow = currentRow = row;
      anchorColumn = currentColumn = column;
    }
    return currentRow != -1;
  }
  if (extend) {
    state_->ClearSelection();
    state_->SelectRange(anchorRow, anchorColumn, row, column, 1, 1, 0);
  }
  return true;
}

void TableCellSelector::TrackCells(POINT p) {
  int row = -1, column = -1;
  // Within this tolerance the point still counts as the anchor cell, so a small slip over its
  // border does not select a neighbour.
  if (anchorRow >= 0 && state_->PointNearCell(p, anchorRow, anchorColumn, SIZE{38, 20})) {
    row = anchorRow;
    column = anchorColumn;
  } else if (!state_->CellAtPoint(p, row, column, 0, 0)) {
    return;
  }
  if (row == currentRow && column == currentColumn) return;
  // Clearing before reselecting lets the block shrink when the pointer comes back towards the
  // anchor.
  state_->ClearSelection();
  state_->SelectRange(anchorRow, anchorColumn, row, column, 1, 1, 0);
  currentRow = row;
  currentColumn = column;
}

bool TableCellSelector::StartRows(POINT p, int toggle) {
  int row = -1;
  if (!state_->RowAtY(p, row)) return false;
  int on = 1;
  if (toggle)
    on = state_->IsRowSelected(row, 0) ? 0 : 1;
  else
    state_->ClearSelection();
  anchorRow = currentRow = row;
  state_->SelectRow(row, on, 1, 1);
  return true;
}

void TableCellSelector::TrackRows(POINT p) {
  int row = -1;
  if (!state_->RowAtY(p, row) || row == currentRow) return;
  const int low = std::min(anchorRow, row), high = std::max(anchorRow, row);
  // Every row is set on or off, not just the newly reached ones: with the anchor at 3 and the
  // pointer on row 1, rows 1 to 3 go on and the rest go off, including rows selected before the
  // drag.
  for (int r = 0; r < state_->SlotRows(); ++r) state_->SelectRow(r, r >= low && r <= high ? 1 : 0, 1, 1);
  currentRow = row;
}

bool TableCellSelector::StartColumns(POINT p, int toggle) {
  int column = -1;
  if (!state_->ColumnAtX(p, column)) return false;
  int on = 1;
  if (toggle)
    on = state_->IsColumnSelected(column) ? 0 : 1;
  else
    state_->ClearSelection();
  anchorColumn = currentColumn = column;
  state_->SelectColumn(column, on);
  return true;
}

void TableCellSelector::TrackColumns(POINT p) {
  int column = -1;
  if (!state_->ColumnAtX(p, column) || column == currentColumn) return;
  const int low = std::min(anchorColumn, column), high = std::max(anchorColumn, column);
  for (int c = 0; c < state_->columnCount; ++c) state_->SelectColumn(c, c >= low && c <= high ? 1 : 0);
  currentColumn = column;
}

bool TableCellSelector::MovedToAnotherCell(const RECT& rect, POINT from, POINT to) const {
  if (mode == kTrackRows || mode == kTrackColumns) return true;
  if (!(to.x >= rect.left && to.x < rect.right && to.y >= rect.top && to.y < rect.bottom)) return false;
  int fromRow = -1, fromColumn = -1;
  if (!state_->CellAtPoint(from, fromRow, fromColumn, 1, 0)) return false;
  // With nothing selected, the pointer must first get clear of the start cell by this tolerance;
  // once a selection exists, any different cell will do.
  if (!state_->HasSelection() && state_->PointNearCell(to, fromRow, fromColumn, SIZE{20, 10})) return false;
  int toRow = -1, toColumn = -1;
  return state_->CellAtPoint(to, toRow, toColumn, 1, 0) && (toRow != fromRow || toColumn != fromColumn);
}

bool TableCellSelector::ExtendByKey(int key, int count, bool extend, POINT& point) {
  if (!extend) return false;
  // Without an anchor, one is taken from the existing selection at the corner the movement leads
  // away from: top left for Right and Down, bottom right for Left and Up.
  if (anchorRow < 0) {
    int top, left, bottom, right;
    if (state_->GetSelectionBounds(top, left, bottom, right)) {
      const bool forward = key == kKeyRight || key == kKeyDown;
      anchorRow = forward ? top : bottom;
      anchorColumn = forward ? left : right;
      currentRow = anchorRow;
      currentColumn = anchorColumn;
    }
  }
  int opcode = 0;
  const char16_t* script = nullptr;
  switch (key) {
    case kKeyLeft:
      opcode = kOpcodeExtendCellsLeft;
      script = u"tl.getDocumentDOM().arrowLeft(%d, true);";
      break;
    case kKeyUp:
      opcode = kOpcodeExtendCellsUp;
      script = u"tl.getDocumentDOM().arrowUp(%d, true);";
      break;
    case kKeyRight:
      opcode = kOpcodeExtendCellsRight;
      script = u"tl.getDocumentDOM().arrowRight(%d, true);";
      break;
    case kKeyDown:
      opcode = kOpcodeExtendCellsDown;
      script = u"tl.getDocumentDOM().arrowDown(%d, true);";
      break;
    default: return false;
  }
  EditDescriptor descriptor(opcode);
  CString text;
  text.Format(script, count);
  descriptor.SetScriptText(text);
  // Checked before BeginEdit, so that a call with nothing to extend opens no edit.
  if (anchorRow < 0) return false;
  CorvelDoc* doc = state_->document;
  RunRange selection;
  if (doc) {
    doc->GetSelection(&selection);
    if (FAILED(doc->BeginEdit(selection, descriptor))) return false;
  }
  state_->MoveCellByKey(currentRow, currentColumn, key, count, 0);
  state_->ClearSelection();
  state_->SelectRange(anchorRow, anchorColumn, currentRow, currentColumn, 1, 1, 0);
  const RECT r = state_->GetCellRect(currentRow, currentColumn);
  point = key == kKeyLeft || key == kKeyUp ? POINT{r.left, r.top} : POINT{r.right, r.bottom};
  if (doc) {
    RunRange whole;
    if (state_->tableRun) whole.Set(state_->tableRun, 0, state_->tableRun, -1, 2);
    // The selection is committed while the edit is still open, so it belongs to the same step;
    // without a document the cells change unrecorded.
    doc->CommitSelection(whole);
    doc->EndEdit();
  }
  return true;
}
