// The table's nested lists (caption and cells) as the view block lists
// search and walk them, the row or cell range an outline id marks at a
// point, and whether parts of the table are translated content.
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/view_item_table.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

// The numeric value of the run's OUTLINEID; false without one.
bool OutlineId(const Run* run, int* value) {
  // Only the attribute's presence decides the result: text that _wtoi can't read as a number gives
  // 0, so such an id matches "0".
  const char16_t* text = run ? run->GetAttribute(ATTR_OUTLINEID, nullptr, false) : nullptr;
  if (!text) return false;
  *value = _wtoi(text);
  return true;
}

bool IsTranslatedRun(Run* run) { return run && run->GetHostRun() != run; }

}  // namespace

// Ignores the list argument and tries the caption before the cells, row by row. Slots without a
// cell are null and skipped; null comes back when no nested list contains the position.
ViewBlockList* ViewItemTable::FindNestedList(ViewBlockList*, const RunPos* pos) {
  if (caption && caption->List()->RangeContains(pos, 0)) return caption->List();
  for (auto& row : rows)
    for (auto& cell : row->cells)
      if (cell && cell->List()->RangeContains(pos, 0)) return cell->List();
  return nullptr;
}

// A 0 from fn ends the whole walk, not just the current list, and is passed on as the result.
int ViewItemTable::ForEachNestedList(ViewBlockList*, NestedListFn fn, void* user) {
  if (caption && !caption->List()->ForEachItem(nullptr, fn, user)) return 0;
  for (auto& row : rows)
    for (auto& cell : row->cells)
      if (cell && !cell->List()->ForEachItem(nullptr, fn, user)) return 0;
  return 1;
}

// A row's id wins over its cells' ids. The range grows only forward from the point: with row ids
// 5, 5, 6, a point in the first row gives rows 0 to 1, one in the second gives row 1 alone. On
// false, first and last are left unset.
bool ViewItemTable::FindOutlineRunRange(POINT p, Run** first, Run** last) {
  ViewItemTableRow* row = RowAtPoint(p);
  ViewItemTableCell* cell = CellAtPoint(p);
  const int rowIndex = row ? FindRowIndex(row) : -1;
  int id = 0;
  if (row && OutlineId(row->run, &id)) {
    *first = *last = row->run;
    for (int k = rowIndex + 1; k < RowCount(); ++k) {
      int next = 0;
      if (!OutlineId(GetRow(k)->run, &next) || next != id) break;
      *last = GetRow(k)->run;
    }
    return true;
  }
  if (cell && row && OutlineId(cell->run, &id)) {
    int r = -1, c = -1;
    FindCellIndex(cell, &r, &c);
    *first = *last = cell->run;
    for (int j = c + 1; j < row->SlotCount(); ++j) {
      ViewItemTableCell* next = row->CellAt(j);
      // An empty slot doesn't end the range; only a cell with another id or none does.
      if (!next) continue;
      int nextId = 0;
      if (!OutlineId(next->run, &nextId) || nextId != id) break;
      *last = next->run;
    }
    return true;
  }
  return false;
}

bool ViewItemTable::IsAnyRowTranslated() {
  if (IsTranslatedRun(run)) return true;
  for (auto& row : rows)
    if (IsTranslatedRun(row->run)) return true;
  return false;
}

bool ViewItemTable::IsAnyPartTranslated() {
  if (IsAnyRowTranslated()) return true;
  for (auto& row : rows)
    for (auto& cell : row->cells)
      if (cell && IsTranslatedRun(cell->run)) return true;
  return false;
}
