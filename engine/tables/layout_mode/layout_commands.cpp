/*
 * Carries out the layout-mode commands for a selected table. Each one works out its target from
 * the table's cell selection or its place inside another table, builds managers from the view's
 * kept geometry, and passes the work to the cell, width or nested-table functions. kNotApplicable
 * means the command has no target here, while kFailed means it had one but could not go through.
 * Managers are built per call and not kept, so the view's geometry must match the document when a
 * command starts.
 */
#include "engine/tables/layout_mode/layout_commands.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/tables/layout_mode/layout_boxes.h"
#include "engine/tables/layout_mode/layout_column_widths.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/tables/layout_mode/layout_table_move.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

// The search starts at the parent, so a table is never its own enclosing table. The nearest one
// wins; a null run or a top-level table gives null.
Run* EnclosingTable(Run* run) {
  for (Run* up = run ? run->parent : nullptr; up; up = up->parent)
    if (up->IsTagged() && up->tag == TAG_TABLE) return up;
  return nullptr;
}

bool IsTable(const Run* run) { return run && run->IsTagged() && run->tag == TAG_TABLE; }

// Results other than the two named count as failure.
LayoutEditOutcome Outcome(NestedRemoval removal) {
  switch (removal) {
    case NestedRemoval::kDone: return LayoutEditOutcome::kDone;
    case NestedRemoval::kNotApplicable: return LayoutEditOutcome::kNotApplicable;
    default: return LayoutEditOutcome::kFailed;
  }
}

}  // namespace

LayoutCommands::LayoutCommands(CorvelDoc& doc, TableDecorationHost& view, int minCellHeight)
    : doc_(doc), view_(view), minCellHeight_(minCellHeight) {}

std::vector<Run*> LayoutCommands::SelectedCells(Run* table) {
  std::vector<Run*> cells;
  TableState* state = table ? TableState::OfRun(table) : nullptr;
  if (!state) return cells;
  for (int r = 0; r < state->SlotRows(); ++r)
    for (int c = 0; c < state->SlotColumns(r); ++c) {
      CorvelCellState* slot = state->GetClampedSlot(r, c);
      Run* run = slot && slot->selected && slot->cell ? slot->cell->run : nullptr;
      // A merged cell can fill several slots, so a run already listed is passed over. It keeps the
      // place of its first slot.
      if (run && std::find(cells.begin(), cells.end(), run) == cells.end()) cells.push_back(run);
    }
  return cells;
}

std::unique_ptr<TableCellRectManager> LayoutCommands::ManagerFor(Run* table) {
  // A run that is null or no table stops here without the view being asked.
  const TableGeometry* geometry = IsTable(table) ? view_.GetTableGeometry(table, false) : nullptr;
  if (!geometry) return nullptr;
  auto manager = std::make_unique<TableCellRectManager>(doc_, minCellHeight_);
  if (!manager->Build(table, *geometry)) return nullptr;
  return manager;
}

LayoutEditOutcome LayoutCommands::DeleteSelectedLayoutCells(Run* table) {
  // Collected before the edit opens, because the deletions change the table the selection belongs
  // to.
  const std::vector<Run*> cells = SelectedCells(table);
  if (cells.empty()) return LayoutEditOutcome::kNotApplicable;
  return RunLayoutEdit(
      doc_, table, kOpcodeDeleteLayoutCells,
      [&] {
        // Each deletion reshapes the grid: the next one measures it again
        // from the rectangles the last one left.
        auto m = ManagerFor(table);
        // Having no manager fails the step inside the open edit, which then ends as kFailed.
        if (!m) return false;
        // One manager serves the whole loop. A cell that cannot be deleted fails the edit, so the
        // deletions before it are not kept.
        for (Run* cell : cells)
          if (DeleteLayoutCell(*m, cell) != LayoutEditOutcome::kDone) return false;
        return true;
      },
      table);
}

LayoutEditOutcome LayoutCommands::Delete(Run* selectedTable) {
  if (!IsTable(selectedTable)) return LayoutEditOutcome::kNotApplicable;
  // Selected cells come before the table: a nested table with a cell selected loses that cell and
  // not itself.
  if (!SelectedCells(selectedTable).empty()) return DeleteSelectedLayoutCells(selectedTable);
  // A top-level table with no selected cells is left to the view's ordinary delete.
  if (!EnclosingTable(selectedTable)) return LayoutEditOutcome::kNotApplicable;
  return DeleteLayoutGroup(selectedTable);
}

LayoutEditOutcome LayoutCommands::DeleteHTMLBox(Run* selectedTable) {
  const std::vector<Run*> cells = SelectedCells(selectedTable);
  // Several selected cells are refused here, where Delete would take them together.
  if (cells.size() != 1) return LayoutEditOutcome::kNotApplicable;
  auto m = ManagerFor(selectedTable);
  return m ? DeleteLayoutCell(*m, cells[0]) : LayoutEditOutcome::kFailed;
}

LayoutEditOutcome LayoutCommands::DeleteLayoutGroup(Run* table) {
  if (!IsTable(table)) return LayoutEditOutcome::kNotApplicable;
  const LayoutEditOutcome freeStanding = DeleteFreeStandingLayoutTable(doc_, table);
  // Only kNotApplicable goes on to the nested case. A failed free-standing deletion is returned as
  // it is, not tried again another way.
  if (freeStanding != LayoutEditOutcome::kNotApplicable) return freeStanding;
  auto inner = ManagerFor(table);
  auto outer = ManagerFor(EnclosingTable(table));
  // A top-level table that gets this far has no enclosing table, hence no outer manager, and
  // fails.
  if (!inner || !outer) return LayoutEditOutcome::kFailed;
  return DeleteNestedLayoutTable(*outer, *inner);
}

LayoutEditOutcome LayoutCommands::RemoveNestedLayoutTable(Run* table) {
  if (!CanRemoveNestedLayoutTable(table)) return LayoutEditOutcome::kNotApplicable;
  auto outer = ManagerFor(EnclosingTable(table));
  auto inner = ManagerFor(table);
  if (!outer || !inner) return LayoutEditOutcome::kFailed;
  // Checked before the confirmation and the edit, so a refusal leaves the document as it was.
  if (outer->Spacing() != 0) {
    AfxMessageBox(LookupNumberedString(kNestedTableSpacingTextId), MB_ICONEXCLAMATION | MB_OK, 0);
    return LayoutEditOutcome::kFailed;
  }
  if (!outer->ConfirmSpacers()) return LayoutEditOutcome::kDone;
  // The leading :: picks the free function; without it the name would find this member.
  return Outcome(::RemoveNestedLayoutTable(*outer, *inner));
}

bool LayoutCommands::CanRemoveNestedLayoutTable(Run* table) { return IsTable(table) && EnclosingTable(table); }

// Also -1 when the view keeps no usable geometry or the cell is not in the manager's grid.
int LayoutCommands::GetSelectedBoxColumn(Run* selectedTable) {
  const std::vector<Run*> cells = SelectedCells(selectedTable);
  if (cells.size() != 1) return -1;
  auto m = ManagerFor(selectedTable);
  const TableGridCell* cell = m ? m->FindCell(cells[0]) : nullptr;
  return cell ? static_cast<int>(cell->column) : -1;
}

LayoutEditOutcome LayoutCommands::SetSelectedBoxWidth(Run* selectedTable, const CString& value) {
  auto m = ManagerFor(selectedTable);
  if (!m) return LayoutEditOutcome::kFailed;
  const std::vector<Run*> cells = SelectedCells(selectedTable);
  if (cells.size() == 1) return SetLayoutCellWidth(*m, cells[0], value);
  // Reached with no cell selected and also with several: both set the table's width.
  return SetLayoutTableWidth(*m, value);
}
