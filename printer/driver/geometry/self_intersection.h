// Whether a path's outline crosses itself, which decides how the drawing
// hooks can reproduce it.
#pragma once

#include "printer/driver/geometry/polygon.h"
#include "printer/driver/geometry/vector_path.h"

// Curves are flattened onto whole coordinates first. A subpath of fewer
// than two points counts as crossing.
bool PathSelfIntersects(const VectorPath& path);

// For an outline that does not cross itself: whether its winding fill covers
// what its even-odd fill covers. Polygons that nest in one another with the
// same turn are filled twice over by the winding rule and left empty by the
// even-odd one. Polygons lying on one another count as disagreeing.
bool PathFillRulesAgree(const VectorPath& path);

// With a and b the same polygon, neighbouring edges (the first and last
// edges among them) cross only by running back over each other; other pairs
// by meeting in a point. Different polygons cross where any edges meet.
bool PolylinesCross(const Polyline& a, const Polyline& b);
