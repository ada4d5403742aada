/*
 * Turns points into cell indexes and cell indexes back into rectangles, counting cells row by row
 * from 0 at the top left.
 */
#include "styles-ui/picker/picker_grid.h"

#include <algorithm>

#include "styles-ui/picker/color_palettes.h"

int PickerCellAt(POINT point, int rows) {
  const int column = std::clamp(static_cast<int>(point.x) / kPickerCellPitch, 0, kPaletteColumns - 1);
  // The inner max keeps the clamp's bounds in order when there are no rows.
  const int row =
      std::clamp((static_cast<int>(point.y) - (kPickerStripHeight + 1)) / kPickerCellPitch, 0, std::max(rows - 1, 0));
  return row * kPaletteColumns + column;
}

RECT PickerCellFrame(int index) {
  const int column = index % kPaletteColumns;
  const int row = index / kPaletteColumns;
  // One pixel outside the cell's square on each side, so frames of neighbouring cells overlap.
  return RECT{kPickerCellPitch * column - 1, kPickerCellPitch * row + kPickerStripHeight,
              kPickerCellPitch * column + kPickerCellPitch, kPickerCellPitch * row + kPickerStripHeight + 11};
}

RECT PickerCellSquare(int index) {
  const int left = kPickerCellPitch * (index % kPaletteColumns);
  const int top = kPickerStripHeight + 1 + kPickerCellPitch * (index / kPaletteColumns);
  return RECT{left, top, left + 9, top + 9};
}
