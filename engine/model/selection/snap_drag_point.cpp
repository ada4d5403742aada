/*
 * Turns a dragged mouse point into a new position for the corner that follows it. The point passes
 * through grid and guide snapping, then table cell snapping, and each stage works on what the one
 * before left. Without object snapping that point is the answer; otherwise the box is resized to
 * the point, the shift of its four edges is handed to the alignment service, and the corner moves
 * by the shifts that come back.
 */
#include "engine/model/selection/snap_drag_point.h"

#include <algorithm>

#include "engine/model/selection/rect_transform_services.h"

namespace {

RECT Normalized(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

// The corner that stays while the handle moves.
POINT FixedCorner(const RECT& box, int handle, bool anchorAtTopLeft) {
  const RECT n = Normalized(box);
  if (anchorAtTopLeft) return POINT{n.left, n.top};
  // An edge handle leaves two corners in place and either would do: 1 and 6 take the bottom right.
  // Handles 4, 5 and 7, and -1 for a new box, fall to the top left.
  switch (handle) {
    case 0:
    case 1:
    case 6: return POINT{n.right, n.bottom};
    case 2: return POINT{n.left, n.bottom};
    case 3: return POINT{n.right, n.top};
    default: return POINT{n.left, n.top};
  }
}

// The box the handle makes of the point, no smaller than the minimum.
RECT ResizedBox(const RECT& box, POINT p, int handle, LONG minWidth, LONG minHeight) {
  RECT r = box;
  // Each limit is measured from the opposite edge, so a handle dragged past it stops instead of
  // turning the box over. With left 10, right 110 and a minimum width of 20, leftMost is 90, and a
  // point at 105 gives a left edge of 90.
  const LONG leftMost = box.right - minWidth;
  const LONG topMost = box.bottom - minHeight;
  const LONG rightLeast = box.left + minWidth;
  const LONG bottomLeast = box.top + minHeight;
  switch (handle) {
    case 0:
      r.left = std::min(p.x, leftMost);
      r.top = std::min(p.y, topMost);
      break;
    case 1: r.top = std::min(p.y, topMost); break;
    case 2:
      r.top = std::min(p.y, topMost);
      r.right = std::max(p.x, rightLeast);
      break;
    case 3:
      r.left = std::min(p.x, leftMost);
      r.bottom = std::max(p.y, bottomLeast);
      break;
    case 4: r.bottom = std::max(p.y, bottomLeast); break;
    case 5:
      r.right = std::max(p.x, rightLeast);
      r.bottom = std::max(p.y, bottomLeast);
      break;
    case 6: r.left = std::min(p.x, leftMost); break;
    case 7: r.right = std::max(p.x, rightLeast); break;
    // No minimum applies here, and a point above or left of the start gives a reversed box, which
    // the caller normalizes.
    default: r = RECT{box.left, box.top, p.x, p.y}; break;
  }
  return r;
}

}  // namespace

void SnapDragPoint(const RECT& box, POINT point, POINT& corner, CorvelView* view, LayoutTable* table, bool objectMode,
                   bool anchorAtTopLeft, int handle, LONG minWidth, LONG minHeight, const void* excludedObject) {
  if (ServiceSnappingAllowed(view)) ServiceSnapToGridAndGuides(view, table, point);
  if (table) {
    const POINT fixed = FixedCorner(box, handle, anchorAtTopLeft);
    ServiceSnapPointToTableCells(table, fixed.x, fixed.y, point);
  }
  if (!ServiceObjectSnappingOn(view)) {
    corner = point;
    return;
  }
  const int mode = ServiceViewMode(view);
  if (mode != 1 && mode != 3 && mode != 4) {
    ServiceCollectObjectEdges(view, table, objectMode ? excludedObject : static_cast<const void*>(&box), objectMode);
  }
  const RECT oldBox = Normalized(box);
  const RECT newBox = Normalized(ResizedBox(box, point, handle, minWidth, minHeight));
  // Positive movements mean growth outwards on every side, hence the swapped operands for right
  // and bottom.
  EdgeMovements movements{oldBox.left - newBox.left, oldBox.top - newBox.top, newBox.right - oldBox.right,
                          newBox.bottom - oldBox.bottom};
  ServiceAdjustEdgeMovements(view, movements, newBox, objectMode);
  // Left and top count outwards, against the axes, so they are negated: a left edge going from 10
  // to 4 is a movement of 6 and shifts the corner by -6.
  corner.x += movements.left != 0 ? -movements.left : movements.right;
  corner.y += movements.top != 0 ? -movements.top : movements.bottom;
}
