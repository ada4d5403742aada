// Curves cut into pieces whose ends lie within about a unit and a half of
// the curve, on whole coordinates.
#pragma once

#include <functional>

#include "printer/driver/geometry/polygon.h"

struct CurveReceiver {
  std::function<void(PathPoint end)> line;
  // Empty when the receiver takes no quadratic pieces: a cubic is then
  // split until its pieces are short.
  std::function<void(PathPoint control, PathPoint end)> quadratic;
};

void FlattenQuadratic(PathPoint p0, PathPoint p1, PathPoint p2, const CurveReceiver& receiver);
void FlattenCubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, const CurveReceiver& receiver);
