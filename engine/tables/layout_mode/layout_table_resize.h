// Resizing a layout table by its edges: rows and columns at the moved edges
// grow, shrink, go (when empty) or are added, as one recorded edit. A
// resized default layout table becomes an ordinary marked layout table.
#pragma once

#include "engine/tables/layout_mode/layout_cell_edit.h"
#include "platform/base/system/windef.h"

class TableCellRectManager;

// The manager is built over the table from the current layout; rect is the
// table's new rectangle in view coordinates. Rows or columns with content
// never shrink: such a resize fails and leaves the page as it was.
LayoutEditOutcome ResizeLayoutTable(TableCellRectManager& manager, const RECT& rect);
