// The column widths of a data grid: from the columns' minimum and maximum
// widths, their percent and fixed widths, the grid's layout mode, the room
// inside it and its width type. Sums count 2 pixels between neighbouring
// columns; the grid adds a 2-pixel line on each side.
#pragma once

#include <vector>

struct DatagridColumnSizes {
  int minimum = 0;
  int maximum = 0;
  int width = 0;
  int percent = -1;  // -1 none
  int fixed = -1;    // -1 none
  // The CSS widths of the column's templates, in document order.
  struct CssWidth {
    bool percent;
    int value;
  };
  std::vector<CssWidth> cssWidths;
};

inline constexpr int kDatagridColumnSpace = 2;
inline constexpr int kDatagridLine = 2;

// Sets every column's width and answers the grid width. widthType: -1 no
// width given, 0 pixels, 1 percent.
int ComputeDatagridWidths(std::vector<DatagridColumnSizes>& columns, int mode, int innerWidth, int widthType);

// The steps, for the tests.
void CollectDatagridPercents(std::vector<DatagridColumnSizes>& columns);
void ShareBetweenMinAndMax(std::vector<DatagridColumnSizes>& columns, bool fixedGroup, int target);
void ApplyDatagridPercents(std::vector<DatagridColumnSizes>& columns);
