// Moving and deleting a layout table nested in a cell of an enclosing
// layout table. A table that is its cell's whole content moves with its
// cell; one aligned left or right beside other content gets a new cell of
// its own; one inline with other content first has its cell split round it
// (content above, the table, content below), then its part moves. Each is
// one recorded edit over the enclosing table; a step that fails takes the
// whole edit back, so the table and the content round it are never lost.
#pragma once

#include "engine/tables/layout_mode/layout_cell_edit.h"
#include "platform/base/system/windef.h"

struct Run;
class TableCellRectManager;
struct TableGridCell;

// outer: the enclosing table's manager; inner: the nested table's (only
// used for a table inline with other content). rect: where the table goes,
// in view coordinates.
LayoutEditOutcome MoveLayoutTable(TableCellRectManager& outer, TableCellRectManager& inner, const RECT& rect);
LayoutEditOutcome MoveTableIntoNewCell(TableCellRectManager& outer, Run* table, const RECT& rect);
// Inside an open edit: splits the outer cell into the rows above the table,
// the table's rows and the rows below, each a layout cell holding its part
// of the content; tableCell receives the table's part. False when the cell
// is not in the grid or the table reaches outside it.
bool SplitCellAroundTable(TableCellRectManager& outer, TableCellRectManager& inner, Run* outerCell,
                          TableGridCell** tableCell);
// Deletes a nested layout table that is its cell's whole content or stands
// inline with other content, clearing the area it held in the enclosing
// table.
LayoutEditOutcome DeleteNestedLayoutTable(TableCellRectManager& outer, TableCellRectManager& inner);
