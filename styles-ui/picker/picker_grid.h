// Where the picker's swatches lie: 9 by 9 cells 10 pixels apart, 21 to a
// row, below the 23-pixel strip of the preview and the buttons.
#pragma once

#include "platform/base/system/windef.h"

inline constexpr int kPickerStripHeight = 23;
inline constexpr int kPickerCellPitch = 10;

// The cell under a client point of the grid (y above the strip): the
// column and the row clamped into the grid.
int PickerCellAt(POINT point, int rows);
// The white frame drawn round a cell.
RECT PickerCellFrame(int index);
// The cell's 9 by 9 square.
RECT PickerCellSquare(int index);
