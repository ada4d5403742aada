// Where a table's tool tips sit: strips along the table's bottom edge, its
// right edge and its top-left corner, each with an identifier that tells
// the view's tool-tip text callback what the strip is. Cell gaps use the
// identifier ranges of the cells.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

inline constexpr int kTableEdgeTipBase = 0x100000;
inline constexpr int kCellAboveGapTipBase = 0x300000;
inline constexpr int kCellLeftGapTipBase = 0x400000;

struct TableToolTipStrip {
  int id;
  RECT rect;
  bool operator==(const TableToolTipStrip& o) const {
    return id == o.id && rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
           rect.bottom == o.rect.bottom;
  }
};

// bounds: the table's bounds; inner: the bounds less the four border widths
// (both already moved to where the tips go); s and t the horizontal and
// vertical spacing. The bottom strip is always there; the right edge and the
// top-left corner only when not empty.
std::vector<TableToolTipStrip> TableEdgeToolTipStrips(const RECT& bounds, const RECT& inner, int s, int t);

// A cell's gap strips at its slot: over the gap on its left unless it is its
// row's first slot, and over the gap above it unless it is in the first
// row; count is the number of tools the control holds already.
std::vector<TableToolTipStrip> CellGapToolTipStrips(const RECT& slot, bool firstInRow, bool firstRow, int s, int t,
                                                    int count);
