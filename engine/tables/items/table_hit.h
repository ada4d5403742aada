// Where a click on or beside a laid-out table puts the selection: a caret
// before or after the table, or the whole table as one object. Clicks left or
// right of the table, or more than 5 pixels below it, place a caret outside
// layout mode; a click just below still takes the table.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/windef.h"

class ViewItemTable;

struct TableHit {
  enum Kind { kCaretBefore, kCaretAfter, kObject };
  Kind kind = kObject;
  // Before the TABLE run, after it, or from before it to after it.
  RunRange range;
  // Caret rectangles (the table's left or right edge); for the object the
  // first is the left edge and the second the right.
  RECT first{0, 0, 0, 0};
  RECT second{0, 0, 0, 0};
};

// The largest distance below a table at which a click still selects it.
inline constexpr int kTableBelowSelectSlop = 5;

// widget: the absolute rectangle of the table's widget item, or null.
TableHit HitTestTable(ViewItemTable& table, POINT p, const RECT* widget = nullptr);
