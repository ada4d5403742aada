// Which border of a table a point is on, for the normal-mode cursors and
// drags: the outer edge strips and corners, and the inner row and column
// borders, measured from the laid-out grid (borders, spacing, column widths
// and row heights).
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

class ViewItemTable;

enum BorderHitCode : int {
  kBorderHitNone = 0,
  kBorderHitTop = 1,
  kBorderHitBottom = 2,
  kBorderHitLeft = 3,
  kBorderHitRight = 4,
  kBorderHitTopLeft = 5,
  kBorderHitTopRight = 6,
  kBorderHitBottomLeft = 7,
  kBorderHitBottomRight = 8,
  kBorderHitRowBorder = 9,
  kBorderHitColumnBorder = 10,
};

struct BorderHit {
  int code = kBorderHitNone;
  int row = -1;     // the row above a row border
  int column = -1;  // the column left of a column border
};

// The grid as the hit test reads it.
struct BorderGrid {
  RECT content{0, 0, 0, 0};  // the table's content rectangle
  POINT grid{0, 0};          // the grid's top-left
  RECT borders{0, 0, 0, 0};
  int gridWidth = 0;
  int gridHeight = 0;
  int spacingX = 0;
  int spacingY = 0;
  std::vector<int> columnWidths;
  std::vector<int> rowHeights;
};

BorderHit HitTestBorderGrid(const BorderGrid& grid, POINT p);
// Of a laid-out table; none for a table without a first cell or one that
// renders server markup.
BorderHit HitTestBorders(ViewItemTable& table, POINT p);

// The drag a press on a border starts (see table_border_resize.h), 6 and 7
// for selecting rows and columns from the left and top edges; 0 for none.
int DragTypeOfHit(int code);
