/*
 * Runs and enables a view's table commands: inserting, deleting, merging and splitting, span
 * changes, selecting the table and clearing or converting sizes. The command table near the end
 * ties ids to handlers. Handlers that act on chosen cells read them through CommandRange, while a
 * caret is placed by asking the document state for its cell or row. Many edits go through
 * WithCommand, which supplies the document, a SelectionCommand and the range as it is at that
 * moment. Several run handlers repeat the conditions of their update handlers before they change
 * anything.
 */
#include "engine/view/commands/table_commands.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/tables/doc_table_edits.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/selection/object_selections.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/decorators/table_resize_commit.h"
#include "engine/tables/items/table_size_commands.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/commands/clipboard_commands.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "platform/afx/cmd_target.h"
#include "platform/win/input/window_input.h"

namespace {

// The four span commands must stay consecutive, since one table row covers them as a range from
// 30169 to 30172.
constexpr UINT kIncreaseRowSpanCommand = 30169;
constexpr UINT kIncreaseColumnSpanCommand = 30170;
constexpr UINT kDecreaseRowSpanCommand = 30171;
constexpr UINT kDecreaseColumnSpanCommand = 30172;
constexpr UINT kInsertRowCommand = 30173;
constexpr UINT kDeleteRowCommand = 30174;
constexpr UINT kInsertColumnCommand = 30175;
constexpr UINT kDeleteColumnCommand = 30176;
constexpr UINT kSelectTableCommand = 30178;
constexpr UINT kSelectTableAltCommand = 32014;
constexpr UINT kSplitCellCommand = 32057;
constexpr UINT kColumnSelectionStateCommand = 32260;
constexpr UINT kInsertRowsOrColumnsCommand = 32382;
constexpr UINT kFlushTableUpdateCommand = 20004;
// These four ids are also registered as one range, 32010 to 32013, so their order and lack of gaps
// matter.
constexpr UINT kRemoveAllHeightsCommand = 32010;
constexpr UINT kRemoveAllWidthsCommand = 32011;
constexpr UINT kWidthsToPixelsCommand = 32012;
constexpr UINT kWidthsToPercentCommand = 32013;
constexpr UINT kClearColumnWidthCommand = 32261;
constexpr int kClearColumnWidthOpcode = 217;
constexpr unsigned kRowSpanLimit = 0x7fff;
constexpr unsigned kColumnSpanLimit = 100;

// The range the commands work on: the selection's, or the table whole when
// the selection stands for its chosen cells once its start has been
// normalised out of the table.
RunRange CommandRange(CorvelView& view) {
  const RunRange& range = *view.GetSelectionRange();
  // A range that already holds an object is used as it is; the decorations are asked only when it
  // holds none.
  if (range.QuerySelectedObject(0)) return range;
  TableDecorationHost* decorations = view.TableDecorations();
  const TableState* cells = decorations ? decorations->SelectedTableState() : nullptr;
  // Without chosen cells in a known table there is nothing to stand in for, and the view's own
  // range is answered.
  if (!cells || !cells->HasSelection() || !cells->tableRun) return range;
  RunRange whole;
  whole.Set(cells->tableRun, kOffsetBefore, cells->tableRun, kOffsetAfter, 2);
  return whole;
}

ViewItemTableState* CellsOf(CorvelView& view) {
  const RunRange range = CommandRange(view);
  if (!range.QuerySelectedObject(0)) return nullptr;
  // The selected object need not be a table; the cast then gives null. Callers therefore have to
  // tell "no object" from "an object without cells" through ObjectSelected.
  return dynamic_cast<ViewItemTableState*>(range.GetObjectSelectionData(0));
}

bool ObjectSelected(CorvelView& view) { return CommandRange(view).QuerySelectedObject(0) != 0; }

int SelectedCellCount(const ViewItemTableState& cells) {
  int count = 0;
  for (int row = 0; row < cells.RowCount(); ++row) {
    for (int column = 0; column < cells.ColumnCount(); ++column) count += cells.IsCellSelected(row, column);
  }
  return count;
}

// Every line (row, or column with byColumns) that holds a selected cell is
// selected whole; wholeTable tells whether that is every line.
bool CoversWholeLines(const ViewItemTableState& cells, bool byColumns, bool* wholeTable) {
  // The same loops serve both directions: line runs over rows or columns, and i runs across it.
  const int lines = byColumns ? cells.ColumnCount() : cells.RowCount();
  const int across = byColumns ? cells.RowCount() : cells.ColumnCount();
  int covered = 0;
  for (int line = 0; line < lines; ++line) {
    int selected = 0;
    int existing = 0;
    for (int i = 0; i < across; ++i) {
      const int row = byColumns ? i : line;
      const int column = byColumns ? line : i;
      // Grid places without a cell of their own are skipped, so they do not make a fully selected
      // line look partial.
      if (!cells.CellExists(row, column)) continue;
      ++existing;
      selected += cells.IsCellSelected(row, column) ? 1 : 0;
    }
    // One partly selected line decides the answer, and wholeTable is then left unwritten; callers
    // set it beforehand.
    if (selected > 0 && selected < existing) return false;
    covered += selected > 0 ? 1 : 0;
  }
  // In a table of 3 rows and 2 columns with both cells of one row selected, covered is 1 and lines
  // is 3: the function answers true and wholeTable becomes false.
  if (wholeTable) *wholeTable = covered == lines;
  return covered > 0;
}

// Asks the given document-state query about the view's own selection range, not the one
// CommandRange may substitute. Without a document the answer is 0 and run becomes null.
int EnclosingAnswer(CorvelView& view, int (ICorvelDocState::*query)(const RunRange&, Run**), Run** run = nullptr) {
  CorvelDoc* doc = ViewDocument(view);
  Run* found = nullptr;
  const int answer = doc ? (doc->GetDocState().*query)(*view.GetSelectionRange(), &found) : 0;
  if (run) *run = found;
  return answer;
}

// Only the answer 1 counts as being inside; other values are treated as outside.
bool InCell(CorvelView& view) { return EnclosingAnswer(view, &ICorvelDocState::GetTableCell) == 1; }
bool InRow(CorvelView& view) { return EnclosingAnswer(view, &ICorvelDocState::GetTableRow) == 1; }

// Calls body once, or not at all when the view has no document, so results that body sets need a
// starting value. The command and the range live only until body returns and must not be kept.
template <class Body>
void WithCommand(CorvelView& view, const Body& body) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc) return;
  SelectionCommand command(*doc);
  body(command, *doc, CommandRange(view));
}

bool ShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

void RunInsertLine(CorvelView& view, UINT id) {
  // Holding Shift puts the new row or column before the current one instead of after it.
  const bool before = ShiftDown();
  WithCommand(view, [&](SelectionCommand& command, CorvelDoc&, const RunRange& range) {
    if (id == kInsertRowCommand) {
      command.InsertTableRows(range, 1, before);
    } else {
      command.InsertTableColumns(range, 1, before);
    }
  });
}

void RunInsertRowsOrColumns(CorvelView& view, UINT) {
  const EditingCommandServices& services = GetEditingCommandServices();
  // The dialog is optional: without an installed one the command does nothing.
  if (!ViewSelectionValid(view) || !services.rowsColumnsDialog) return;
  RowsColumnsSettings settings;
  // The table's cells are not laid out again while the dialog is up.
  view.DeferUpdates(true, false);
  const bool confirmed = services.rowsColumnsDialog(&view, settings);
  // Lifted before the answer is examined, so that cancelling the dialog does not leave the updates
  // deferred.
  view.DeferUpdates(false, false);
  if (!confirmed || settings.count < 1) return;
  // The range is read only now, after the dialog has closed, so it reflects the selection at the
  // time of the insertion.
  WithCommand(view, [&](SelectionCommand& command, CorvelDoc&, const RunRange& range) {
    if (settings.columns) {
      command.InsertTableColumns(range, settings.count, settings.before);
    } else {
      command.InsertTableRows(range, settings.count, settings.before);
    }
  });
}

void RunDeleteLine(CorvelView& view, UINT id) {
  // With an object or cells selected, the selection itself is deleted and id plays no part.
  // UpdateDeleteLine is what limits this to whole rows or columns.
  if (ObjectSelected(view)) {
    ClearSelection(view);
    return;
  }
  if (!ViewSelectionValid(view)) return;
  WithCommand(view, [&](SelectionCommand&, CorvelDoc& doc, const RunRange& range) {
    if (id == kDeleteRowCommand) {
      DeleteTableRow(doc, range);
    } else {
      DeleteTableColumn(doc, range);
    }
  });
}

void RunMergeCells(CorvelView& view, UINT) {
  WithCommand(view,
              [&](SelectionCommand& command, CorvelDoc&, const RunRange& range) { command.MergeTableCells(range); });
}

// The spans of the selection's cell, as the split dialog shows them.
bool CellSpans(CorvelView& view, unsigned* rowSpan, unsigned* columnSpan) {
  // Also serves the update handler of the split command, so it only queries. Found spans are held
  // to 1 to 32767 rows and 1 to 100 columns; a reported 0, for example, becomes 1.
  bool found = false;
  WithCommand(view, [&](SelectionCommand& command, CorvelDoc&, const RunRange& range) {
    found = command.GetCellSpans(range, rowSpan, columnSpan) != 0;
  });
  if (!found) return false;
  *rowSpan = std::clamp(*rowSpan, 1u, kRowSpanLimit);
  *columnSpan = std::clamp(*columnSpan, 1u, kColumnSpanLimit);
  return true;
}

void RunSplitCell(CorvelView& view, UINT) {
  const EditingCommandServices& services = GetEditingCommandServices();
  unsigned rowSpan = 1;
  unsigned columnSpan = 1;
  if (!ViewSelectionValid(view) || !services.rowsColumnsDialog || !CellSpans(view, &rowSpan, &columnSpan)) return;
  RowsColumnsSettings settings;
  settings.split = true;
  // The spans found for the cell go to the dialog as its limits.
  settings.rowSpanLimit = static_cast<int>(rowSpan);
  settings.columnSpanLimit = static_cast<int>(columnSpan);
  // The starting choice is columns only for a cell that spans several columns and a single row: 3
  // columns by 1 row starts with columns, 3 by 2 with rows. The value used below is the one left
  // after the dialog.
  settings.columns = columnSpan > 1 && rowSpan < 2;
  if (!services.rowsColumnsDialog(&view, settings) || settings.count < 1) return;
  WithCommand(view, [&](SelectionCommand& command, CorvelDoc&, const RunRange& range) {
    // The dialog counts the resulting pieces, while the command takes the additional ones: a count
    // of 3 passes 2, and a count of 1 passes 0.
    command.SplitTableCell(range, settings.columns, settings.count - 1);
  });
}

void RunSpanChange(CorvelView& view, UINT id) {
  if (!ViewSelectionValid(view)) return;
  WithCommand(view, [&](SelectionCommand&, CorvelDoc& doc, const RunRange& range) {
    switch (id) {
      case kIncreaseRowSpanCommand: IncreaseRowSpan(doc, range); break;
      case kIncreaseColumnSpanCommand: IncreaseColSpan(doc, range); break;
      case kDecreaseRowSpanCommand: DecreaseRowSpan(doc, range); break;
      // The registered id range leaves only the decrease of the column span for this case.
      default: DecreaseColSpan(doc, range); break;
    }
  });
}

void RunSelectTable(CorvelView& view, UINT) { SelectTable(view); }

// Every table command is off in layout mode; true when that decided.
bool DisabledInLayoutMode(CorvelView& view, CCmdUI* ui) {
  if (!view.InLayoutMode()) return false;
  ui->Enable(FALSE);
  return true;
}

void UpdateInsertLine(CorvelView& view, CCmdUI* ui) {
  if (DisabledInLayoutMode(view, ui)) return;
  // Once a table's cells can be read, at least one must be selected; the caret test below is not
  // tried as well.
  if (ViewItemTableState* cells = CellsOf(view)) {
    ui->Enable(SelectedCellCount(*cells) > 0);
    return;
  }
  const bool typed = view.GetSelectionRange()->type != 0;
  // A row needs only an enclosing row, a column needs an enclosing cell.
  ui->Enable(typed && (ui->m_nID == kInsertRowCommand ? InRow(view) : InCell(view)));
}

void UpdateDeleteLine(CorvelView& view, CCmdUI* ui) {
  if (DisabledInLayoutMode(view, ui)) return;
  const bool rows = ui->m_nID == kDeleteRowCommand;
  if (ObjectSelected(view)) {
    ViewItemTableState* cells = CellsOf(view);
    bool wholeTable = false;
    // An object that is not a table leaves cells null, which turns the command off. The direction
    // is reversed because the function asks for columns.
    const bool whole = cells && CoversWholeLines(*cells, !rows, &wholeTable);
    // Selecting every row turns row deletion off, whereas column deletion stays on even when every
    // column is covered.
    ui->Enable(whole && (!rows || !wholeTable));
    return;
  }
  ui->Enable(ViewSelectionValid(view) && (rows ? InRow(view) : InCell(view)));
}

void UpdateMergeCells(CorvelView& view, CCmdUI* ui) {
  if (DisabledInLayoutMode(view, ui)) return;
  ViewItemTableState* cells = CellsOf(view);
  // The tests run in this order so that the block test gets a table with at least two selected
  // cells, never null.
  ui->Enable(cells && SelectedCellCount(*cells) > 1 && TableCellBlockTest(cells));
}

void UpdateSplitCell(CorvelView& view, CCmdUI* ui) {
  if (DisabledInLayoutMode(view, ui)) return;
  unsigned rowSpan = 1;
  unsigned columnSpan = 1;
  // Uses the same query as RunSplitCell, so both agree on whether there is a cell to split; the
  // spans themselves are not needed here.
  ui->Enable(CellSpans(view, &rowSpan, &columnSpan));
}

void UpdateSpanChange(CorvelView& view, CCmdUI* ui) {
  if (DisabledInLayoutMode(view, ui) || !ViewSelectionValid(view)) return;
  ui->Enable(InCell(view));
}

// Shared by the two select commands, the column state and the insertion dialog. With cells
// selected, only the column state asks for whole columns; at a caret all of them need an enclosing
// cell.
void UpdateTableWide(CorvelView& view, CCmdUI* ui) {
  if (DisabledInLayoutMode(view, ui)) return;
  if (ObjectSelected(view)) {
    ViewItemTableState* cells = CellsOf(view);
    const bool columnsOnly = ui->m_nID == kColumnSelectionStateCommand;
    ui->Enable(cells && (!columnsOnly || CoversWholeLines(*cells, true, nullptr)));
    return;
  }
  Run* cell = nullptr;
  ui->Enable(ViewSelectionValid(view) && EnclosingAnswer(view, &ICorvelDocState::GetTableCell, &cell) == 1 && cell);
}

// The column state command carries no action; its row in the table exists for the enabled state
// that UpdateTableWide sets.
void RunNothing(CorvelView&, UINT) {}

// The editable table the selection shows as an object; null otherwise.
ViewItemTable* SelectedTableItem(CorvelView& view) {
  if (!ViewSelectionValid(view)) return nullptr;
  ViewItem* object = view.GetViewSelection()->GetSelectedObjectItem();
  // The type is checked first because the static cast does not verify it.
  return object && object->IsType(kItemTable) ? static_cast<ViewItemTable*>(object) : nullptr;
}

bool HasCellSelection(CorvelView& view) {
  const ViewItemTableState* cells = CellsOf(view);
  return cells && SelectedCellCount(*cells) > 0;
}

void UpdateWholeTableSize(CorvelView& view, CCmdUI* ui) {
  // The opposite cell condition to UpdateClearColumnWidth, so the whole-table sizes and the single
  // column's width are never enabled together.
  ui->Enable(SelectedTableItem(view) && !HasCellSelection(view));
}

void RunWholeTableSize(CorvelView& view, UINT id) {
  ViewItemTable* table = SelectedTableItem(view);
  CorvelDoc* doc = view.GetCorvelDocument();
  // Repeats the update handler's conditions, so that the command changes nothing if it arrives
  // while it should be off.
  if (!table || !doc || HasCellSelection(view)) return;
  if (id == kRemoveAllWidthsCommand) {
    // The mode's decorator knows which widths its tables may lose.
    ViewTableDecorations* decorations = view.GetTableDecorations();
    if (TableDecorator* decorator = decorations ? decorations->GetTableDecorator() : nullptr)
      decorator->ClearWidths(*table, *decorations);
    // Returns even when there is no decorator; falling through would reach the last branch below
    // and convert the widths to percent.
    return;
  }
  TableSizeCommands sizes(*doc, *table, view.GetSelectionRange());
  if (id == kRemoveAllHeightsCommand)
    sizes.RemoveAllTableHeights();
  else if (id == kWidthsToPixelsCommand)
    sizes.ConvertWidthsToPixels(-1);
  else
    sizes.ConvertWidthsToPercent(-1);
}

void UpdateClearColumnWidth(CorvelView& view, CCmdUI* ui) {
  ui->Enable(SelectedTableItem(view) && HasCellSelection(view));
}

// The WIDTH of the first column holding a selected cell goes from that
// column's cell in every row, as one edit.
void RunClearColumnWidth(CorvelView& view, UINT) {
  CorvelDoc* doc = view.GetCorvelDocument();
  const ViewItemTableState* cells = CellsOf(view);
  if (!doc || !SelectedTableItem(view) || !cells) return;
  Run* firstCell = nullptr;
  int column = -1;
  // The break leaves only the row loop; the test on column ends the outer one. Columns are scanned
  // from the left, so with cells selected at row 0, column 2 and row 1, column 1, column 1 is
  // taken.
  for (int c = 0; c < cells->ColumnCount() && column < 0; ++c)
    for (int r = 0; r < cells->RowCount(); ++r)
      if (cells->CellExists(r, c) && cells->IsCellSelected(r, c)) {
        column = c;
        firstCell = cells->GetCellRun(r, c);
        break;
      }
  if (column < 0 || !firstCell) return;
  RunRange cellRange;
  cellRange.SetRunSpan(firstCell, firstCell);
  EditDescriptor descriptor(kClearColumnWidthOpcode);
  descriptor.SetScriptText(u"setAttributeWithErrorChecking('width', '')");
  // Nothing has been changed yet when this fails, and there is no edit to end.
  if (FAILED(doc->BeginEdit(cellRange, descriptor))) return;
  doc->BeginRangeEdit(cellRange);
  // Goes through every row, not only the selected ones. Places without a cell and cells without
  // the attribute are passed over.
  for (int r = 0; r < cells->RowCount(); ++r) {
    Run* cell = cells->CellExists(r, column) ? cells->GetCellRun(r, column) : nullptr;
    if (cell && cell->GetAttribute(ATTR_WIDTH, nullptr, false)) cell->RemoveAttribute(ATTR_WIDTH);
  }
  // Copied by value, so the commit gets a range of its own and not a reference into the view.
  const RunRange selection = *view.GetSelectionRange();
  // The two levels close in the reverse order of their opening: the range edit first, then the
  // edit around it.
  doc->CommitRangeEdit(selection, 1, 0);
  doc->EndEdit();
}

void RunFlushTableUpdate(CorvelView& view, UINT) { view.FlushTableUpdate(true); }

// A row names the first and last id, the run handler and the update handler. Where several ids
// share a handler, it tells them apart by id, so a new id in a range needs a branch there too. The
// flush command has no update handler.
const ViewCommand kTableCommands[] = {
    {kMergeCellsCommand, kMergeCellsCommand, &RunMergeCells, &UpdateMergeCells},
    {kIncreaseRowSpanCommand, kDecreaseColumnSpanCommand, &RunSpanChange, &UpdateSpanChange},
    {kInsertRowCommand, kInsertRowCommand, &RunInsertLine, &UpdateInsertLine},
    {kInsertColumnCommand, kInsertColumnCommand, &RunInsertLine, &UpdateInsertLine},
    {kDeleteRowCommand, kDeleteRowCommand, &RunDeleteLine, &UpdateDeleteLine},
    {kDeleteColumnCommand, kDeleteColumnCommand, &RunDeleteLine, &UpdateDeleteLine},
    {kSelectTableCommand, kSelectTableCommand, &RunSelectTable, &UpdateTableWide},
    {kSelectTableAltCommand, kSelectTableAltCommand, &RunSelectTable, &UpdateTableWide},
    {kSplitCellCommand, kSplitCellCommand, &RunSplitCell, &UpdateSplitCell},
    {kColumnSelectionStateCommand, kColumnSelectionStateCommand, &RunNothing, &UpdateTableWide},
    {kInsertRowsOrColumnsCommand, kInsertRowsOrColumnsCommand, &RunInsertRowsOrColumns, &UpdateTableWide},
    {kFlushTableUpdateCommand, kFlushTableUpdateCommand, &RunFlushTableUpdate, nullptr},
    {kRemoveAllHeightsCommand, kWidthsToPercentCommand, &RunWholeTableSize, &UpdateWholeTableSize},
    {kClearColumnWidthCommand, kClearColumnWidthCommand, &RunClearColumnWidth, &UpdateClearColumnWidth},
};

}  // namespace

std::span<const ViewCommand> TableViewCommands() { return kTableCommands; }

// Splits without a dialog. newPieces counts the additional cells, so 1 asks for two cells in all.
// The answer tells that there was a document and the split was requested, not that a cell was
// divided.
bool SplitSelectedCell(CorvelView& view, int newPieces, bool byColumns) {
  bool found = false;
  WithCommand(view, [&](SelectionCommand& command, CorvelDoc&, const RunRange& range) {
    command.SplitTableCell(range, byColumns, newPieces);
    found = true;
  });
  return found;
}
