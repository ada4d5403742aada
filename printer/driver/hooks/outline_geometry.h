// Polygon clipping and the self-crossing test for the hooks, on point
// lists of their own: the geometry's polygon type shares its name with the
// engine's Polyline call, so the two are never declared together.
#pragma once

#include <vector>

#include "printer/driver/geometry/vector_path.h"

struct OutlinePoint {
  double x;
  double y;
};
using OutlinePoints = std::vector<OutlinePoint>;

// The part of the polygon inside the rectangle; false when it could not
// be computed.
bool ClipOutlineToRect(const OutlinePoints& polygon, double left, double top, double right, double bottom,
                       OutlinePoints& clipped);
bool OutlineSelfIntersects(const VectorPath& path);
// See PathFillRulesAgree.
bool OutlineFillRulesAgree(const VectorPath& path);
