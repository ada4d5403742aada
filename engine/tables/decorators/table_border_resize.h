// What a finished drag of a table border writes: the sizes the rows,
// columns and the table get from the drag distance, and whether the table's
// WIDTH is kept, removed or set. The drag itself (bands, limits, feedback)
// belongs to the normal-mode decorator; this is its arithmetic, kept apart
// so that it can be checked without a view.
#pragma once

#include <vector>

enum TableDragType : int {
  kDragNone = 0,
  kDragRowBorder = 1,
  kDragColumnBorder = 2,
  kDragRightEdge = 3,
  kDragBottomEdge = 4,
};

// The TABLE's WIDTH.
enum TableWidthUnit : int { kTableWidthNone = 0, kTableWidthPercent = 1, kTableWidthPixels = 2 };
// The cells' WIDTHs taken together.
enum CellWidthUnits : int { kCellWidthsNone = 0, kCellWidthsPixels = 3, kCellWidthsPercent = 4, kCellWidthsMixed = 5 };

// The next classification after a cell with a WIDTH in percent or pixels;
// mixed stays mixed.
int AddCellWidthUnit(int units, bool percent);

enum class ResizeCommit { kNone, kRowHeight, kPixelColumns, kPercentColumns, kTableWidthPixels, kTableWidthPercent };
enum class TableWidthChange { kKeep, kRemove, kSet };

struct ResizeChoice {
  ResizeCommit commit = ResizeCommit::kNone;
  TableWidthChange tableWidth = TableWidthChange::kKeep;
};

// How a drag of the type commits given the table's and the cells' width
// units; shift is whether Shift is held at the end.
ResizeChoice ChooseResizeCommit(int type, int tableUnit, int cellUnits, bool shift);

// New pixel widths of the columns (content widths, as WIDTH is written).
// Without shift the next column gives or takes what the dragged one gains,
// so the total stays; with shift (or at the last column) only the dragged
// column changes and the later ones move along. Neither goes below its
// minimum.
std::vector<int> PlanPixelColumns(const std::vector<int>& widths, const std::vector<int>& minimums, int column,
                                  int delta, bool shift);

// Percentages of the columns after a drag, adding up to exactly 100 (an
// empty list for no columns). widths are the laid-out widths.
std::vector<int> PlanPercentColumns(const std::vector<int>& widths, const std::vector<int>& minimums, int column,
                                    int delta, bool shift);

// The HEIGHT text value of a row whose dragged band top lies at bandTop.
int RowHeightAttribute(int bandTop, int rowTop);

// The table's new width in percent of its container, capped at 100 when the
// table sits inside a cell, caption or layer.
int TableWidthPercent(int currentWidth, int delta, int containerWidth, bool insideCellOrLayer);
