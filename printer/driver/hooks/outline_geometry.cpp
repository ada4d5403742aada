/*
 * Copies points between the hooks' own lists and the geometry's polylines, and passes the path
 * tests straight through.
 */
#include "printer/driver/hooks/outline_geometry.h"

#include "printer/driver/geometry/polygon_clip.h"
#include "printer/driver/geometry/self_intersection.h"

bool ClipOutlineToRect(const OutlinePoints& polygon, double left, double top, double right, double bottom,
                       OutlinePoints& clipped) {
  Polyline in, out;
  for (const OutlinePoint& p : polygon) in.push_back({p.x, p.y});
  // Cleared only after the input has been copied, so both arguments may be the same list; a failed
  // clip leaves it empty.
  clipped.clear();
  if (!ClipPolygonToRect(left, top, right, bottom, in, out)) return false;
  for (const PathPoint& p : out) clipped.push_back({p.x, p.y});
  return true;
}

bool OutlineSelfIntersects(const VectorPath& path) { return PathSelfIntersects(path); }

bool OutlineFillRulesAgree(const VectorPath& path) { return PathFillRulesAgree(path); }
