/*
 * Computes tool-tip strips as plain rectangles with identifiers, in the coordinates of the
 * rectangles passed in.
 */
#include "engine/tables/items/table_tool_tips.h"

namespace {

bool HasArea(const RECT& r) { return r.right - r.left != 0 && r.bottom - r.top != 0; }

}  // namespace

std::vector<TableToolTipStrip> TableEdgeToolTipStrips(const RECT& b, const RECT& i, int s, int t) {
  std::vector<TableToolTipStrip> strips;
  strips.push_back({kTableEdgeTipBase, RECT{b.left, i.bottom - t, b.right, b.bottom + 6}});
  const RECT right{i.right - s, i.top + t, b.right, b.bottom};
  if (HasArea(right)) strips.push_back({kTableEdgeTipBase + 1, right});
  const RECT corner{b.left, b.top, i.left + s, i.top + t};
  // Numbered by the strips so far: base + 2 after a right strip, base + 1 without one.
  if (HasArea(corner)) strips.push_back({kTableEdgeTipBase + static_cast<int>(strips.size()), corner});
  return strips;
}

std::vector<TableToolTipStrip> CellGapToolTipStrips(const RECT& slot, bool firstInRow, bool firstRow, int s, int t,
                                                    int count) {
  std::vector<TableToolTipStrip> strips;
  // The strip overlaps each side of the gap by 2 pixels and shares odd spacing out: with t = 3 it
  // starts 1 above the slot and ends 2 below.
  if (!firstInRow)
    strips.push_back({count + kCellLeftGapTipBase,
                      RECT{slot.left - s - 2, slot.top - t / 2, slot.left + 2, slot.bottom + (t + 1) / 2}});
  if (!firstRow)
    strips.push_back({count + 1 + kCellAboveGapTipBase, RECT{slot.left, slot.top - t - 2, slot.right, slot.top + 2}});
  return strips;
}
