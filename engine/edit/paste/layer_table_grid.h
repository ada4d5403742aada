// The grid of the table that takes the place of a page's layers: its column
// and row lines are the layers' edges, and each layer spans the cells of its
// rectangle.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/system/windef.h"

struct LayerTableGrid {
  // The cells of one layer: [firstColumn, endColumn) x [firstRow, endRow).
  struct Span {
    int firstColumn = 0;
    int endColumn = 0;
    int firstRow = 0;
    int endRow = 0;
  };
  std::vector<int> columnLines;  // ascending x; one more than the columns
  std::vector<int> rowLines;     // ascending y; one more than the rows
  std::vector<Span> spans;       // one per layer, in the layers' order

  int Columns() const { return static_cast<int>(columnLines.size()) - 1; }
  int Rows() const { return static_cast<int>(rowLines.size()) - 1; }
  int ColumnWidth(int column) const { return columnLines[column + 1] - columnLines[column]; }
  int RowHeight(int row) const { return rowLines[row + 1] - rowLines[row]; }
  // The layer whose span holds the cell, or -1.
  int LayerAt(int column, int row) const;
};

// The grid of rectangles that do not overlap. fromPageLeft starts the
// columns at x 0 (else at the leftmost layer); rows always start at y 0.
// Lines closer than mergeWithin to the line before them merge into it
// unless that would make a layer lose its cells or share them: then no
// line merges.
LayerTableGrid MakeLayerTableGrid(const std::vector<RECT>& rects, bool fromPageLeft, int mergeWithin);
