/*
 * Carries out the layout-box natives' edits on a table in an editing view. WithLayoutCommands
 * builds a short-lived LayoutCommands for the view's page and decoration host and runs the given
 * edit on it. Edits of a cell or a width also ask it for the table's TableCellRectManager and are
 * skipped when there is none.
 */
#include "shell/program/wiring/script_application_layout_boxes.h"

#include <memory>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/tables/layout_mode/layout_boxes.h"
#include "engine/tables/layout_mode/layout_column_widths.h"
#include "engine/tables/layout_mode/layout_commands.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"
#include "engine/view/view/corvel_view.h"
#include "script/api/tables/layout_box_natives.h"

namespace {

// The view's format resolver keeps no minimum cell height, so no row is
// collapsed for being low.
template <typename Edit>
void WithLayoutCommands(CView* view, Edit edit) {
  // The edit runs at most once and before this function returns, so the lambdas may capture their
  // caller's arguments by reference. With no editing view, decoration host or page it does not
  // run, and the caller is not told.
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  TableDecorationHost* host = editing ? editing->TableDecorations() : nullptr;
  CorvelDoc* page = editing ? editing->GetCorvelDocument() : nullptr;
  if (!host || !page) return;
  LayoutCommands commands(*page, *host, 0);
  edit(commands);
}

void DeleteLayoutGroup(CView* view, Run* table) {
  WithLayoutCommands(view, [&](LayoutCommands& c) { c.DeleteLayoutGroup(table); });
}

void RemoveNestedLayoutTable(CView* view, Run* table) {
  WithLayoutCommands(view, [&](LayoutCommands& c) { c.RemoveNestedLayoutTable(table); });
}

void DeleteCell(CView* view, Run* table, Run* cell) {
  WithLayoutCommands(view, [&](LayoutCommands& c) {
    // The manager is owned by this statement and lives until the edit is done; it is built anew
    // for the next edit.
    if (std::unique_ptr<TableCellRectManager> manager = c.ManagerFor(table)) DeleteLayoutCell(*manager, cell);
  });
}

// -1 when the view keeps no geometry of the cell.
int CellColumn(CView* view, Run* table, Run* cell) {
  // Stays -1 on three paths: the edit did not run, the table has no manager, or the manager does
  // not find the cell. A cell found in the first column gives 0, so callers must test for a
  // negative value, not for zero.
  int column = -1;
  WithLayoutCommands(view, [&](LayoutCommands& c) {
    // Kept in a local so that the manager is still alive when the found cell's column is read.
    std::unique_ptr<TableCellRectManager> manager = c.ManagerFor(table);
    if (const TableGridCell* found = manager ? manager->FindCell(cell) : nullptr)
      column = static_cast<int>(found->column);
  });
  return column;
}

void SetCellWidth(CView* view, Run* table, Run* cell, const CString& width) {
  WithLayoutCommands(view, [&](LayoutCommands& c) {
    if (std::unique_ptr<TableCellRectManager> manager = c.ManagerFor(table)) SetLayoutCellWidth(*manager, cell, width);
  });
}

void SetTableWidth(CView* view, Run* table, const CString& width) {
  WithLayoutCommands(view, [&](LayoutCommands& c) {
    if (std::unique_ptr<TableCellRectManager> manager = c.ManagerFor(table)) SetLayoutTableWidth(*manager, width);
  });
}

}  // namespace

void WireScriptLayoutBoxes() {
  LayoutBoxNeighbours& boxes = GetLayoutBoxNeighbours();
  boxes.deleteLayoutCell = DeleteCell;
  boxes.deleteLayoutGroup = DeleteLayoutGroup;
  boxes.removeNestedLayoutTable = RemoveNestedLayoutTable;
  boxes.layoutCellColumn = CellColumn;
  boxes.setLayoutCellWidth = SetCellWidth;
  boxes.setLayoutTableWidth = SetTableWidth;
}

// Replaces the whole set with a fresh one, so a slot added later to the wiring is reset here too.
void UnwireScriptLayoutBoxes() { GetLayoutBoxNeighbours() = LayoutBoxNeighbours(); }
