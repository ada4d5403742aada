// TableGeometry: where one laid-out table lies in the view: the table's
// rectangle, every cell's rectangle by grid row and column, the x band of
// every column and the y band of every row without the cell spacing, and the
// table's spacing and border. The view keeps one per TABLE run and the table
// refreshes it after layout; the layout-mode tools read it to hit-test cells
// and borders, keep drawn cells inside the grid and snap to table and cell
// edges without walking view items.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

struct Run;
class ViewItemTable;
class ViewItemTableCell;

// Snapping distances of the drawing tools.
inline constexpr int kSnapDistanceX = 8;
inline constexpr int kSnapDistanceY = 12;

struct GeometryRect {
  RECT rect{0, 0, 0, 0};
  int counts = 0;
  Run* run = nullptr;
};

class TableGeometry {
 public:
  struct BoundsPair {
    int first = 0;
    int last = 0;
  };

  TableGeometry() = default;

  void Reset(const RECT& rect, Run* run, ViewItemTable* item);
  void AddCellRect(const RECT& rect, int row, int column, int counts, Run* run);
  // Column bands from the first slot's x and the column widths; rows alike.
  void SetBands(int originX, const std::vector<int>& columnWidths, int originY, const std::vector<int>& rowHeights,
                int spacingX, int spacingY);

  RECT GetGridRect(bool excludeSpacers) const;
  RECT GetOuterRect(bool excludeSpacers) const;
  RECT GetCellRect(int row, int column) const;
  RECT GetCellRectAndRun(int row, int column, Run** run) const;
  bool IsCellCounted(int row, int column) const;
  BoundsPair GetColumnBounds(int column) const { return columnBounds[static_cast<size_t>(column)]; }
  // {column first, row first, column last, row last}.
  RECT GetBandsAt(int x, int y, bool exact) const;
  bool ClampToInterior(POINT& p) const;
  bool CellAtPoint(POINT p, int& row, int& column, bool inflate) const;
  bool CellBorderAt(POINT p, int& row, int& column, int borderWidth, bool anyCell) const;
  bool OverlapsCells(const RECT& rect, const RECT& exceptRect) const;
  void SnapPointToCells(POINT& p, bool withCells, int& snappedX, int& snappedY, bool leadingEdges,
                        bool trailingEdges) const;
  bool ConstrainPoint(POINT& p, bool inX, bool inY) const;
  bool ConstrainSecondCorner(int x, int y, POINT& corner) const;
  bool CanPlaceRect(const RECT& rect) const;

  // The cell spacing in use: CELLSPACING, 2 more in expanded-tables mode.
  int EffectiveSpacing() const;
  int RowCount() const { return static_cast<int>(rows.size()); }
  int SlotCount(int row) const { return static_cast<int>(rows[static_cast<size_t>(row)].size()); }

  std::vector<std::vector<GeometryRect>> rows;
  RECT outerRect{0, 0, 0, 0};
  RECT gridRect{0, 0, 0, 0};
  Run* tableRun = nullptr;
  std::vector<BoundsPair> columnBounds;
  std::vector<BoundsPair> rowBounds;
  int cellSpacing = 2;
  int border = 1;
  ViewItemTable* table = nullptr;
  // An edit of the table's decorations touched it: refilled when the edit
  // ends.
  int changed = 0;
  int spacerRow = -1;
  int spacerColumn = -1;

 private:
  RECT SlotRect(int row, int column) const;
};

// Snaps to the outer corners of every table of the view.
void SnapPointToTables(POINT& p, const std::vector<const TableGeometry*>& geometries, int& snappedX, int& snappedY);

// Whether a cell counts for hit tests and snapping.
bool CellCountsInGeometry(const ViewItemTableCell* cell);

// Reads a laid-out table into the geometry (cells, rectangles, bands).
void FillTableGeometry(ViewItemTable* table, TableGeometry* geometry);

// Walks the grid rectangle (unless cellsOnly) and then every slot.
class GeometryCellIterator {
 public:
  GeometryCellIterator(const TableGeometry* geometry, bool cellsOnly, bool countedOnly, bool includeSpacerRow)
      : geometry_(geometry), cellsOnly_(cellsOnly), countedOnly_(countedOnly), includeSpacerRow_(includeSpacerRow) {}
  bool Next(RECT& rect, Run*& run);

 private:
  const TableGeometry* geometry_;
  bool cellsOnly_;
  bool countedOnly_;
  bool includeSpacerRow_;
  int row_ = -1;
  int column_ = -1;
};
