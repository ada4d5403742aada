/*
 * Plans the paste of a copied table's cells into a target table and then carries it out.
 * PreparePaste finds the fragment's table, Init builds a grid model of each table and chooses a
 * mode and a box, and Validate checks the fit and may move the insertion edge. Any refusal or
 * warning is shown at that point, before the target table changes. FinishPaste later runs Apply on
 * the kept plan, which relies on the box and mode left by the earlier steps, so the order is
 * fixed.
 */
#include "engine/tables/cells/table_cell_paste.h"

#include <algorithm>

#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/cells/table_cell_selector.h"
#include "engine/tables/cells/table_state.h"
#include "platform/win/system/message_box.h"

namespace {

struct PasteText {
  UINT id;
  const char16_t* fallback;
};

// Used when the resources give no text of their own.
constexpr PasteText kPasteTexts[] = {
    {kPasteSizeMismatchTextId,
     u"The copied cells (%d rows by %d columns) do not fit the selected cells (%d rows by %d columns)."},
    {kPasteTargetUnreadableTextId, u"The cells cannot be pasted: the table's structure cannot be read."},
    {kPasteRowMovedUpTextId,
     u"A cell above spans into the row; the rows will be pasted above the nearest row that no cell spans into."},
    {kPasteColumnCountTextId, u"The copied rows have %d columns, but the table has %d."},
    {kPasteColumnMovedLeftTextId,
     u"A cell crosses the column's left edge; the columns will be pasted left of the nearest clean column edge."},
    {kPasteRowCountTextId, u"The copied columns have %d rows, but the table has %d."},
    {kPasteNotRectangleTextId, u"The cells can only be pasted into a rectangular block of whole cells."},
    {kPasteSpansDifferTextId,
     u"The copied cells are merged differently from the cells they replace. Paste them anyway?"},
    {kPasteNoTableTextId, u"The clipboard holds no table whose cells can be pasted."},
    {kPastePastTableEndTextId, u"The copied cells reach past the last row or column of the table."},
};

// Visits made on leaving a run are skipped, so an outer table is met before one nested in it.
int FirstTable(RunWalker*, Run* run, int, int leaving, void* user) {
  if (leaving || !run->IsTagged() || run->tag != TAG_TABLE) return kWalkContinue;
  *static_cast<Run**>(user) = run;
  return kWalkStop;
}

}  // namespace

// A resource text takes precedence over the built-in one, and an id found in neither place leaves
// the format empty. The four numbers are always passed; a text with fewer places, such as the row
// count text with two, ignores the rest.
CString TableCellPasteText(UINT id, int a, int b, int c, int d) {
  CString format;
  if (!format.LoadString(id)) {
    const auto* found = std::find_if(std::begin(kPasteTexts), std::end(kPasteTexts),
                                     [id](const PasteText& text) { return text.id == id; });
    if (found != std::end(kPasteTexts)) format = found->fallback;
  }
  CString text;
  text.Format(format, a, b, c, d);
  return text;
}

Run* FindSingleTable(Run* fragmentRoot) {
  Run* first = fragmentRoot ? fragmentRoot->GetFirstChild() : nullptr;
  if (!first) return nullptr;
  RunRange range;
  range.SetRunSpan(first, first);
  RunWalker walker;
  for (RunWalkCallback& callback : walker.callbacks) callback = FirstTable;
  Run* table = nullptr;
  walker.Walk(range, &table);
  return table && table->kind == RUN_ELEMENT && !table->GetNextSibling() ? table : nullptr;
}

bool TableCellPasteContext::Init(Run* targetTable, Run* fragmentTable, Run* targetCell) {
  targetCell_ = targetCell;
  runFactory_ = state_->GetRunFactory();
  targetModel_ = std::make_unique<TableGridModel>();
  targetModel_->Init(runFactory_, false);
  if (!targetTable || !targetModel_->BuildFromTable(targetTable)) {
    message_ = TableCellPasteText(kPasteTargetUnreadableTextId);
    return false;
  }
  fragmentModel_ = std::make_unique<TableGridModel>();
  fragmentModel_->Init(runFactory_, false);
  if (!fragmentTable || !fragmentModel_->BuildFromTable(fragmentTable)) {
    message_ = TableCellPasteText(kPasteNoTableTextId);
    return false;
  }
  fragmentRows = static_cast<int>(fragmentModel_->rowCount);
  fragmentColumns = static_cast<int>(fragmentModel_->columnCount);
  // For a target of 3 rows by 3 columns, a fragment of 1 by 3 goes in as whole rows, one of 3 by 1
  // as whole columns and one of 2 by 2 cell by cell.
  const int rows = static_cast<int>(targetModel_->rowCount);
  const int columns = static_cast<int>(targetModel_->columnCount);
  // Rows win when both sizes match.
  mode = columns == fragmentColumns ? kPasteWholeRows : (rows == fragmentRows ? kPasteWholeColumns : kPasteCells);

  if (!targetCell_) {
    // This call also fills the four edges from the selection; until then bottom and right hold -1.
    if (!state_->IsSelectionRectangular(top, left, bottom, right)) {
      message_ = TableCellPasteText(kPasteNotRectangleTextId);
      return false;
    }
    // A selection is replaced, so its extent must match too. Two full-width rows over one selected
    // row fall back to cell mode, where Validate refuses them for their size.
    if (mode == kPasteWholeRows && fragmentRows != bottom - top + 1) mode = kPasteCells;
    if (mode == kPasteWholeColumns && fragmentColumns != right - left + 1) mode = kPasteCells;
  } else if (!PlaceAtCell()) {
    return false;
  }
  // This waits until the mode is settled, because the selection branch above can still turn whole
  // rows into cells.
  fragmentModel_->PushDownInherited(mode == kPasteWholeRows);
  return true;
}

// Derives the box from the caret's cell: its whole row, its whole column, or a block of the
// fragment's size with that cell at the top left. The box is then selected, so a caller that gives
// up must clear the selection again.
bool TableCellPasteContext::PlaceAtCell() {
  int row = 0, column = 0;
  // A caret cell the selection's grid does not know (a layout not yet
  // caught up) gives no box to paste into.
  if (!state_->FindCellOfRun(targetCell_, row, column)) {
    message_ = TableCellPasteText(kPasteTargetUnreadableTextId);
    return false;
  }
  switch (mode) {
    case kPasteWholeRows:
      top = bottom = row;
      left = 0;
      right = state_->columnCount - 1;
      break;
    case kPasteWholeColumns:
      top = 0;
      bottom = state_->rowCount - 1;
      left = right = column;
      break;
    default:
      top = row;
      left = column;
      bottom = row + fragmentRows - 1;
      right = column + fragmentColumns - 1;
      // Tested before anything is selected. A fragment of two rows at row 2 of a three-row table
      // would end at row 3, past the last index 2.
      if (bottom >= state_->rowCount || right >= state_->columnCount) {
        message_ = TableCellPasteText(kPastePastTableEndTextId);
        return false;
      }
      break;
  }
  state_->SelectRange(top, left, bottom, right, 1, 0, 0);
  // Only a block of cells must be rectangular here; for whole rows and columns Validate moves the
  // edge off a crossing span instead.
  if (mode == kPasteCells && !state_->IsSelectionRectangular(top, left, bottom, right)) {
    message_ = TableCellPasteText(kPasteNotRectangleTextId);
    state_->UpdateAllCells(false, false);
    return false;
  }
  return true;
}

// At a caret, whole rows or columns are inserted, so the fragment must match the table in the
// other dimension only. Every other paste replaces cells and needs both sizes equal to the box.
bool TableCellPasteContext::Validate() {
  if (targetCell_ && mode == kPasteWholeRows) {
    const int columns = static_cast<int>(targetModel_->columnCount);
    if (columns != fragmentColumns) {
      message_ = TableCellPasteText(kPasteColumnCountTextId, fragmentColumns, columns);
      return false;
    }
    // With the caret in row 1 and a cell of row 0 spanning two rows, the nearest full row is 0, so
    // top moves from 1 to 0 and the user is warned. Bottom stays as it was, since an insertion
    // does not use it.
    unsigned aligned = targetModel_->FullRowAtOrAbove(static_cast<unsigned>(top));
    // No row is free of spans from above: the first row is.
    if (aligned == UINT_MAX) aligned = 0;
    if (static_cast<int>(aligned) != top) {
      warning_ = TableCellPasteText(kPasteRowMovedUpTextId);
      top = static_cast<int>(aligned);
    }
    return true;
  }
  if (targetCell_ && mode == kPasteWholeColumns) {
    const int rows = static_cast<int>(targetModel_->rowCount);
    if (rows != fragmentRows) {
      message_ = TableCellPasteText(kPasteRowCountTextId, fragmentRows, rows);
      return false;
    }
    const int aligned = static_cast<int>(targetModel_->ColumnBoundaryAtOrBefore(static_cast<unsigned>(left)));
    if (aligned != left) {
      warning_ = TableCellPasteText(kPasteColumnMovedLeftTextId);
      left = aligned;
    }
    return true;
  }
  const int boxRows = bottom - top + 1, boxColumns = right - left + 1;
  if (fragmentRows != boxRows || fragmentColumns != boxColumns) {
    message_ = TableCellPasteText(kPasteSizeMismatchTextId, fragmentRows, fragmentColumns, boxRows, boxColumns);
    return false;
  }
  // A non-zero result leads to the warning, so here it stands for differing spans, as when one
  // cell with colspan 2 is to replace two plain cells.
  if (targetModel_->MatchesShape(*fragmentModel_, static_cast<unsigned>(top), static_cast<unsigned>(left)))
    warning_ = TableCellPasteText(kPasteSpansDifferTextId);
  return true;
}

// Insertion at a caret keeps the existing cells, while a paste over a selection replaces them.
// Whole columns over a selection have no call of their own and go through the cell range
// replacement. On a zero result no new selection is requested.
bool TableCellPasteContext::Apply() {
  if (!targetModel_ || !fragmentModel_) return false;
  TableGridModel& target = *targetModel_;
  TableGridModel& fragment = *fragmentModel_;
  const auto t = static_cast<unsigned>(top), l = static_cast<unsigned>(left);
  const auto b = static_cast<unsigned>(bottom), r = static_cast<unsigned>(right);
  int result = 0;
  if (targetCell_ && mode == kPasteWholeRows)
    result = target.InsertRowsFrom(fragment, t, nullptr, nullptr);
  else if (targetCell_ && mode == kPasteWholeColumns)
    result = target.InsertColumnsFrom(fragment, l);
  else if (!targetCell_ && mode == kPasteWholeRows)
    result = target.ReplaceRowsFrom(fragment, t, b);
  else
    result = target.ReplaceCellRange(fragment, t, l, b, r);
  if (!result) return false;
  // The counts are read after the change and cap the block to the table. One row of three columns
  // inserted at row 1 gives the range from 1,0 to 1,2.
  const int n = std::min(fragmentRows, static_cast<int>(target.rowCount));
  const int m = std::min(fragmentColumns, static_cast<int>(target.columnCount));
  state_->SelectRange(top, left, top + n - 1, left + m - 1, 1, 0, 1);
  return true;
}

// ---- the selector's side ----

TableCellSelector::TableCellSelector(TableState* state) : state_(state) {}

// A paste planned but never finished (its edit step was refused) goes with
// the selector.
TableCellSelector::~TableCellSelector() = default;

// Returns true only when a plan is kept for FinishPaste. A caret paste without a table leaves
// handled untouched and shows nothing, whereas the same fragment over a selection brings an error
// box and sets handled to 1. A false result with handled at 1 thus means the paste was refused or
// declined.
bool TableCellSelector::PreparePaste(Run* fragmentRoot, Run* targetCell, int& handled) {
  Run* table = FindSingleTable(fragmentRoot);
  if (!table) {
    if (targetCell) return false;
    AfxMessageBox(TableCellPasteText(kPasteNoTableTextId), MB_ICONERROR | MB_OK, 0);
    handled = 1;
    return false;
  }
  paste_.reset();
  paste_ = std::make_unique<TableCellPasteContext>(state_);
  bool goesOn = false;
  if (paste_->Init(state_->tableRun, table, targetCell) && paste_->Validate()) {
    const CString warning = paste_->GetWarning();
    goesOn = warning.IsEmpty() || AfxMessageBox(warning, MB_ICONEXCLAMATION | MB_OKCANCEL, 0) == IDOK;
  } else if (const CString message = paste_->GetMessage(); !message.IsEmpty()) {
    AfxMessageBox(message, MB_ICONERROR | MB_OK, 0);
  }
  // Init selected the box the paste would have gone into.
  if (!goesOn && targetCell) state_->UpdateAllCells(false, false);
  handled = 1;
  // Without the plan a later FinishPaste returns false and changes nothing.
  if (!goesOn) paste_.reset();
  return goesOn;
}

// A plan serves once: it is dropped whether or not Apply succeeds, so a second call returns false.
bool TableCellSelector::FinishPaste() {
  const bool result = paste_ && paste_->Apply();
  paste_.reset();
  return result;
}
