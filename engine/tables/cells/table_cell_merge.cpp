// The merge test and extent of a cell selection: which selected block can
// become one cell, and how far its top-left cell must widen to cover it.
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_cell_selector.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/view_item_table_cell.h"

bool TableCellSelector::CanMerge(int& top, int& left, int& bottom, int& right) const {
  if (!state_->GetSelectionBounds(top, left, bottom, right)) return false;
  if (top == bottom && left == right) return false;
  if (!state_->IsSelectionRectangular(top, left, bottom, right)) return false;
  if (top == bottom) return true;
  const Run* upper = state_->GetCellRun(top, left);
  const Run* lower = state_->GetCellRun(bottom, left);
  if (!upper || !lower) return true;
  const Run* upperRow = upper->parent;
  const Run* lowerRow = lower->parent;
  if (!upperRow || !lowerRow) return false;
  // Cells of different row groups (a header row and a body row) stay apart.
  return upperRow->parent == lowerRow->parent;
}

bool TableCellSelector::CanMergeSelection() const {
  int top, left, bottom, right;
  return CanMerge(top, left, bottom, right);
}

bool TableCellSelector::GetMergeExtent(int& extraColumns, int& extraRows) const {
  int top, left, bottom, right;
  if (!CanMerge(top, left, bottom, right)) return false;
  const ViewItemTableCell* corner = state_->GetCell(top, left);
  const int columnSpan = corner ? corner->GetEffectiveColumnSpan(left) : 1;
  const int rowSpan = corner ? corner->GetEffectiveRowSpan(top) : 1;
  // A column or row counts once for the cell that starts there; what a span
  // covers adds nothing.
  extraColumns = 0;
  for (int x = left + columnSpan; x <= right; ++x)
    for (int y = top; y < top + rowSpan; ++y)
      if (state_->CellExists(y, x)) {
        ++extraColumns;
        break;
      }
  extraRows = 0;
  for (int y = top + rowSpan; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (state_->CellExists(y, x)) {
        ++extraRows;
        break;
      }
  return true;
}
