// Setting a layout table's width from the column side: one column made the
// autostretch column (the table then stretches to 100%) or fixed at the
// width it has now, and the table's width set to a number of pixels,
// "autostretch" or "current-width". Each is one recorded edit.
#pragma once

#include "engine/tables/layout_mode/layout_cell_edit.h"
#include "platform/base/strings/cstring.h"

struct Run;
class TableCellRectManager;

// Makes the column autostretch (on) or fixes it at its current width (off).
// A column beyond the grid fails with nothing changed.
LayoutEditOutcome SetColumnAutostretchIn(TableCellRectManager& manager, unsigned column, bool on);

// "autostretch" makes the last column autostretch, "current-width" fixes
// every autostretch column, a decimal number resizes the table from its
// right edge. Any other text fails with nothing changed.
LayoutEditOutcome SetLayoutTableWidth(TableCellRectManager& manager, const CString& value);

// For one layout cell: "autostretch" makes its column stretch,
// "current-width" fixes every column it covers, a decimal number resizes the
// cell from its right edge. Any other text fails with nothing changed.
LayoutEditOutcome SetLayoutCellWidth(TableCellRectManager& manager, Run* cellRun, const CString& value);
