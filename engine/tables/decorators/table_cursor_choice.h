// The normal view's cursor over a table and what the point would select:
// the edges select rows and columns or move the table, borders resize, and
// inside the grid a plain pointer leaves the press to the cell content
// while Ctrl picks whole cells. Locked tables and cells show the
// not-allowed cursor and select nothing.
#pragma once

#include "engine/layout/items/view_item_interaction.h"
#include "platform/base/system/windef.h"

class LockedRegionQueries;
class TableState;
class ViewItemTable;

// System cursors are the items' (view_item_interaction.h); program cursors
// are the resource numbers.
inline constexpr int kCursorSelectColumn = 9900;
inline constexpr int kCursorSelectRow = 9901;
inline constexpr int kCursorResizeRows = 9905;
inline constexpr int kCursorResizeColumns = 9906;
inline constexpr int kCursorResizeFollowing = 9911;
inline constexpr int kCursorSelectCell = 9913;
inline constexpr int kCursorLocked = 32600;

struct TableCursorChoice {
  int cursor = kCursorArrow;
  int answer = 0;  // 1 when a press here selects something
  int hoverRow = -2;
  int hoverColumn = -2;
  bool onInnerBorder = false;
};

// locks may be null (a page without locked regions). p lies in the table
// item's own coordinates, those of its borders; the table state's cells
// lie in the view's, where the same point is inView.
TableCursorChoice ChooseTableCursor(ViewItemTable& table, const TableState& state, const LockedRegionQueries* locks,
                                    POINT p, POINT inView, bool ctrl, bool shift);
