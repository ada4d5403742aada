/*
 * Tells whether the selected cells fill a rectangle. The first pass finds the smallest box around
 * them, and the second looks for an unselected cell inside it. Positions where no cell exists do
 * not break the block.
 */
#include "engine/model/selection/object_selections.h"

bool TableCellBlockTest(const ViewItemTableState* cells) {
  if (!cells) return false;
  const int rows = cells->RowCount();
  const int columns = cells->ColumnCount();
  int top = rows;
  int bottom = -1;
  int left = columns;
  int right = -1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (!cells->CellExists(row, column) || !cells->IsCellSelected(row, column)) continue;
      top = row < top ? row : top;
      bottom = row > bottom ? row : bottom;
      left = column < left ? column : left;
      right = column > right ? column : right;
    }
  }
  // Without a selected cell there is no box to check.
  if (bottom < 0) return false;
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column)
      if (cells->CellExists(row, column) && !cells->IsCellSelected(row, column)) return false;
  return true;
}
