// The table under a point: the geometries the view keeps per laid-out
// table answer without walking view items; nested tables lie inside their
// outer table's rectangle, so the innermost holding the point wins.
#include "engine/tables/items/table_geometry.h"
#include "engine/view/view/corvel_view.h"

namespace {

bool GeometryHolds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool GeometryInside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

TableGeometry* CorvelView::TableGeometryAtPoint(POINT point) {
  if (!tableGeometries_) return nullptr;
  TableGeometry* innermost = nullptr;
  for (auto& [run, geometry] : *tableGeometries_) {
    if (!GeometryHolds(geometry->outerRect, point)) continue;
    if (!innermost || GeometryInside(geometry->outerRect, innermost->outerRect)) innermost = geometry.get();
  }
  return innermost;
}
