/*
 * Keeps tool-tip controls in arrival order and hands them back by owner window, first in first
 * out.
 */
#include "engine/tables/items/table_tool_tip_spares.h"

#include <algorithm>

void TableToolTipSpares::Keep(TableToolTipSpare spare) {
  // A table that never made a control arrives with null and is dropped.
  if (!spare.control || !spare.owner) return;
  spare.control->Activate(FALSE);
  spares_.push_back(std::move(spare));
}

TableToolTipSpare TableToolTipSpares::Take(CWnd* owner) {
  const auto found =
      std::find_if(spares_.begin(), spares_.end(), [owner](const TableToolTipSpare& s) { return s.owner == owner; });
  if (found == spares_.end()) return {};
  TableToolTipSpare spare = std::move(*found);
  spares_.erase(found);
  spare.control->Activate(TRUE);
  return spare;
}
