// The selection moved between cells: arrow keys that run out of a cell's
// content go on in the neighbouring cell of the table or datagrid, Tab and
// Shift+Tab select the next and previous cell's content (adding a row after
// the last cell), and Tab in a list item indents it.
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/lists/list_edit_context.h"
#include "engine/edit/tables/doc_table_edits.h"
#include "engine/layout/forms/view_item_datagrid.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/selection/line_edge_hit.h"
#include "engine/view/selection/motion_step.h"
#include "engine/view/selection/selection_places.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"

namespace {

bool CellKeyGoesBack(int key) { return key == kKeyLeft || key == kKeyUp; }

int CellMoveOpcode(int key) {
  switch (key) {
    case kKeyUp: return 290;
    case kKeyDown: return 291;
    case kKeyLeft: return 292;
    case kKeyRight: return 293;
    default: return 0;
  }
}

ViewItemTableCell* TableCellOfList(ViewBlockList* list) {
  return list ? dynamic_cast<ViewItemTableCell*>(list->layoutCell) : nullptr;
}

Run* TableRunAround(Run* cell) {
  for (Run* run = cell ? cell->GetParent() : nullptr; run; run = run->GetParent())
    if (run->kind == RUN_ELEMENT && run->tag == TAG_TABLE) return run;
  return nullptr;
}

// The table the selection's start lies in, by its cell.
Run* TableOfSelection(const ViewSelectionController& selection) {
  return TableRunAround(EnclosingCellRun(selection.range.start));
}

// The table's cell navigation wraps at the grid's ends; a wrap from the
// last cell to the first (or back) would leave the table. Left and Right
// go row by row, Up and Down column by column.
bool WrapsOutOfTable(int key, int fromRow, int fromColumn, int toRow, int toColumn) {
  switch (key) {
    case kKeyRight: return toRow < fromRow || (toRow == fromRow && toColumn <= fromColumn);
    case kKeyLeft: return toRow > fromRow || (toRow == fromRow && toColumn >= fromColumn);
    case kKeyDown: return toColumn < fromColumn || (toColumn == fromColumn && toRow <= fromRow);
    case kKeyUp: return toColumn > fromColumn || (toColumn == fromColumn && toRow >= fromRow);
    default: return true;
  }
}

// The range covers the cell's content exactly: from just inside its start
// to just inside its end.
bool CoversCellContent(const RunRange& range, Run* cell) {
  return cell && RunPos::SameNormalized(range.start, RunPos{cell, kOffsetInsideStart}) &&
         RunPos::SameNormalized(range.end, RunPos{cell, kOffsetInsideEnd});
}

HRESULT IndentOrOutdentList(CorvelDoc* doc, const RunRange& range, bool reverse) {
  if (!doc) return E_FAIL;
  NestedWalkModeScope walk(0);
  return reverse ? OutdentList(*doc, range) : IndentList(*doc, range);
}

}  // namespace

bool ViewSelectionController::MoveToAdjacentTableCell(CorvelView* view, int key, int count, bool, bool, bool record) {
  ViewItemTableCell* cell = TableCellOfList(start.list);
  ViewItemTable* table = cell ? cell->Table() : nullptr;
  if (!table) return false;
  if (!cell->row) return true;
  int row = -1, column = -1;
  if (!table->FindCellIndex(cell, &row, &column)) return false;
  ViewItemTableCell* next = table->CellByKey(cell->row, cell, key, count);
  int nextRow = -1, nextColumn = -1;
  if (!next || next == cell || !table->FindCellIndex(next, &nextRow, &nextColumn) ||
      WrapsOutOfTable(key, row, column, nextRow, nextColumn))
    return false;
  ViewBlockList* list = next->List();
  if (!list || !list->BlockCount()) return false;
  const ViewSelectionController remembered = *this;
  const Run* tableBefore = TableOfSelection(*this);
  {
    MotionStep step(view, *this, CellMoveOpcode(key), count, record);
    Clear(view);
    SelectBlockList(list, !CellKeyGoesBack(key), CellKeyGoesBack(key));
    Validate(view, CellKeyGoesBack(key) ? 4 : 3, true);
    UpdateCurrentTable(view);
  }
  if (TableOfSelection(*this) != tableBefore) {
    Hide(view, false);
    CopyFrom(remembered);
    shown = 0;
    Show(view, false);
    Beep();
    return false;
  }
  Show(view, false);
  ScrollIntoView(view, false, false);
  return true;
}

bool ViewSelectionController::MoveToAdjacentDatagridCell(CorvelView* view, int key, int count, bool, bool,
                                                         bool record) {
  auto* cell = start.list ? dynamic_cast<DatagridCell*>(start.list->layoutCell) : nullptr;
  DatagridCell* next = cell ? cell->GetNextCell(key, count) : nullptr;
  ViewBlockList* list = next && next != cell ? next->GetViewBlockList() : nullptr;
  if (!list || !list->BlockCount()) return false;
  {
    MotionStep step(view, *this, CellMoveOpcode(key), count, record);
    Clear(view);
    SelectBlockList(list, !CellKeyGoesBack(key), CellKeyGoesBack(key));
    Validate(view, CellKeyGoesBack(key) ? 4 : 3, true);
    UpdateCurrentTable(view);
  }
  Show(view, false);
  ScrollIntoView(view, false, false);
  return true;
}

bool ViewSelectionController::HandleTabKey(CorvelView* view, int, int, bool reverse) {
  NestedWalkModeScope walk(1);
  if (endPending) view->LayOutToSelectionEnd();
  if (!IsValid()) return false;
  ViewItemTableCell* cell = TableCellOfList(start.list);
  CorvelDoc* doc = view->GetCorvelDocument();
  if (!cell) {
    if (!range.start.FindEnclosingTag(TAG_LI, false)) return false;
    IndentOrOutdentList(doc, range, reverse);
    return true;
  }
  ViewItemTable* table = cell->Table();
  int row = -1, column = -1;
  if (!table || !table->FindCellIndex(cell, &row, &column)) return false;
  const bool collapsed = range.start == range.end;
  if (!collapsed && !(range == lastTabRange) && !CoversCellContent(range, cell->run)) {
    IndentOrOutdentList(doc, range, reverse);
    return true;
  }
  ViewItemTableCell* next = reverse ? table->PreviousCell(row, column) : table->NextCell(row, column);
  ViewBlockList* list = next ? next->List() : nullptr;
  if (!list || !list->BlockCount()) {
    if (reverse || view->InLayoutMode()) {
      Beep();
    } else if (doc) {
      // Tab in the last cell grows the table by a row.
      NestedWalkModeScope edits(0);
      RunRange at = range;
      InsertTableRows(*doc, at, 1, false, true);
    }
    return true;
  }
  const ViewSelectionController remembered = *this;
  const Run* tableBefore = TableOfSelection(*this);
  Clear(view);
  SelectBlockList(list, true, true);
  Validate(view, reverse ? 6 : 5, true);
  if (TableOfSelection(*this) == tableBefore) {
    lastTabRange = range;
  } else {
    CopyFrom(remembered);
    shown = 0;
    Beep();
  }
  UpdateCurrentTable(view);
  Show(view, false);
  ScrollIntoView(view, false, false);
  return true;
}
