/*
 * Walks a laid-out table's rows and cells to answer questions about their runs. The translation
 * checks widen from the table to its rows and then its cells, stopping at the first hit. The
 * outline search tries the row at the point first and turns to the cells only when that row has no
 * id.
 */
#include "engine/tables/table_run_queries.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/view_item_table.h"
#include "platform/base/tchar_funcs.h"

namespace {

bool IsTranslatedRun(Run* run) { return run && run->GetHostRun() != run; }

// The numeric OUTLINEID, or false when the run has none.
bool OutlineId(const Run* run, int* id) {
  const char16_t* text = run ? run->GetAttribute(ATTR_OUTLINEID, nullptr, false) : nullptr;
  if (!text) return false;
  *id = _wtoi(text);
  // Text that is no number gives id 0, so only the result tells a missing attribute from a zero.
  return true;
}

}  // namespace

bool IsAnyRowTranslated(ViewItemTable& table) {
  if (IsTranslatedRun(table.run)) return true;
  for (const auto& row : table.rows)
    if (IsTranslatedRun(row->run)) return true;
  return false;
}

bool IsAnyPartTranslated(ViewItemTable& table) {
  if (IsAnyRowTranslated(table)) return true;
  for (const auto& row : table.rows)
    for (const auto& cell : row->cells)
      if (cell && IsTranslatedRun(cell->run)) return true;
  return false;
}

bool FindOutlineRunRange(ViewItemTable& table, POINT p, Run** first, Run** last) {
  *first = *last = nullptr;
  ViewItemTableRow* row = table.RowAtPoint(p);
  if (!row) return false;
  int id = 0;
  if (OutlineId(row->run, &id)) {
    *first = *last = row->run;
    // Looks forward only and stops at the first mismatch: with ids 3, 3, 4, 3 a point in the first
    // row ends at the second.
    for (int i = table.FindRowIndex(row) + 1; i < table.RowCount(); ++i) {
      int next = 0;
      Run* run = table.GetRow(i)->run;
      if (!OutlineId(run, &next) || next != id) break;
      *last = run;
    }
    return true;
  }
  ViewItemTableCell* cell = table.CellAtPoint(p);
  if (!cell || !OutlineId(cell->run, &id)) return false;
  *first = *last = cell->run;
  bool after = false;
  for (const auto& slot : row->cells) {
    // An empty slot is passed over and does not end the group.
    if (!slot) continue;
    if (slot.get() == cell) {
      after = true;
      continue;
    }
    if (!after) continue;
    int next = 0;
    if (!OutlineId(slot->run, &next) || next != id) break;
    *last = slot->run;
  }
  return true;
}
