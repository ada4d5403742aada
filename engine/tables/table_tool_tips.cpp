/*
 * Cuts the strips along a table's edges that carry tool tips from two rectangles and two
 * thicknesses, leaving out a right or corner strip with zero width or height.
 */
#include "engine/tables/table_tool_tips.h"

namespace {

bool HasArea(const RECT& r) { return r.right - r.left != 0 && r.bottom - r.top != 0; }

}  // namespace

std::vector<TableToolTipStrip> TableEdgeToolTipStrips(const RECT& b, const RECT& i, int s, int t) {
  std::vector<TableToolTipStrip> strips;
  strips.push_back({kTableEdgeTipBase, RECT{b.left, i.bottom - t, b.right, b.bottom + 6}});
  const RECT right{i.right - s, i.top + t, b.right, b.bottom};
  if (HasArea(right)) strips.push_back({kTableEdgeTipBase + 1, right});
  const RECT corner{b.left, b.top, i.left + s, i.top + t};
  // The id follows the count so far: 2 after both other strips, 1 without the right one.
  if (HasArea(corner)) strips.push_back({kTableEdgeTipBase + static_cast<int>(strips.size()), corner});
  return strips;
}
