// Boxes of a layout table: a layout cell made over any rectangle of free
// cells, a layout cell turned back into free cells, lifted boxes put down
// again elsewhere, and the user-level edits built on them (delete, move or
// resize a layout cell; dissolve a nested layout table into the enclosing
// one). Each user-level edit is one recorded edit; one that cannot put every
// lifted box down again is taken back whole, so no content is lost.
#pragma once

#include "engine/tables/layout_mode/layout_cell_edit.h"
#include "platform/base/system/windef.h"

struct Run;
class TableCellRectManager;
struct TableGridCell;

// Splits the free cells the rectangle cuts and merges what it covers into a
// new layout cell (VALIGN top, flagged). Null when a cell it cuts is no
// free cell or the grid cannot be cut there.
TableGridCell* CreateLayoutCell(TableCellRectManager& manager, const RECT& rect);
// Frees the cell's content and splits its area into one-by-one free cells.
bool ClearLayoutCell(TableCellRectManager& manager, Run* cellRun);
// Puts every box lifted in source down as a layout cell of target, each
// edge moved by the offsets; holders are freed whether placed or not.
bool RecreateBoxes(TableCellRectManager& source, TableCellRectManager& target, const RECT& offsets);

// The changes of a move or resize inside an edit the caller opened.
bool MoveResizeLayoutCellSteps(TableCellRectManager& manager, Run* cellRun, const RECT& rect);
// opcode: 262 for a move, 263 for a resize. A rectangle without width or
// height changes nothing and counts as done.
LayoutEditOutcome MoveResizeLayoutCell(TableCellRectManager& manager, Run* cellRun, const RECT& rect, int opcode);
// A layout cell drawn over the table's free cells, as one edit; refused
// (kFailed, the page unchanged) where the rectangle cuts a layout cell.
LayoutEditOutcome DrawLayoutCell(TableCellRectManager& manager, const RECT& rect);
LayoutEditOutcome DeleteLayoutCell(TableCellRectManager& manager, Run* cellRun);
// The nested table (inner's) must be the whole content of a cell of the
// outer table; outer must have no cell spacing (kSpacingRefused).
enum class NestedRemoval { kDone, kNotApplicable, kSpacingRefused, kFailed };
NestedRemoval RemoveNestedLayoutTable(TableCellRectManager& outer, TableCellRectManager& inner);
