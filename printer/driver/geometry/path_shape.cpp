/*
 * Reads the recorded elements of a path to answer two questions about it, without changing it.
 * PathBounds scans the points and rounds each one before comparing. IsRectanglePath copies a
 * single outline into five corner slots and compares them exactly, with no tolerance.
 */
#include "printer/driver/geometry/path_shape.h"

#include "printer/driver/geometry/rounding.h"

namespace {

// Painting elements count 0 points, which keeps a stroke's width in values[0] from being read as a
// coordinate.
int PointCount(std::int32_t kind) {
  switch (kind) {
    case kMoveTo:
    case kLineTo: return 1;
    case kQuadTo: return 2;
    case kCurveTo: return 3;
    default: return 0;
  }
}

}  // namespace

IntBox PathBounds(const VectorPath& path) {
  // Starts inside out, so that a first point within these limits sets all four sides.
  IntBox box{0x1FFFFFFF, -0x20000000, 0x1FFFFFFF, -0x20000000};
  bool any = false;
  for (const PathElement& element : path.Elements()) {
    for (int i = 0; i < PointCount(element.kind); ++i) {
      const std::int32_t x = ClampToInt32(RoundHalfAway(element.values[2 * i]));
      const std::int32_t y = ClampToInt32(RoundHalfAway(element.values[2 * i + 1]));
      if (x < box.minX) box.minX = x;
      if (x > box.maxX) box.maxX = x;
      if (y < box.minY) box.minY = y;
      if (y > box.maxY) box.maxY = y;
      any = true;
    }
  }
  return any ? box : IntBox{0, 0, 0, 0};
}

bool IsRectanglePath(const VectorPath& path, std::uint32_t* colour) {
  int moves = 0;
  int lines = 0;
  int fills = 0;
  double x[5] = {};
  double y[5] = {};
  for (const PathElement& element : path.Elements()) {
    switch (element.kind) {
      case kMoveTo:
        if (moves > 0 || lines > 0) return false;
        x[0] = element.values[0];
        y[0] = element.values[1];
        ++moves;
        break;
      case kLineTo:
        if (lines == 4) return false;
        ++lines;
        x[lines] = element.values[0];
        y[lines] = element.values[1];
        break;
      case kSolidFill:
        // Written as soon as a fill is met, so the caller may use it only when the result is true.
        if (colour) *colour = element.colour;
        ++fills;
        break;
      case kSolidStroke:
      case kClearFill:
      case kClearStroke:
        if (colour) return false;
        break;
      default: return false;
    }
  }
  if (moves != 1 || lines != 4 || (colour && fills != 1)) return false;
  const bool horizontalFirst =
      y[0] == y[1] && x[1] == x[2] && y[2] == y[3] && x[3] == x[4] && x[4] == x[0] && y[4] == y[0];
  // The order in which VectorPath::rect draws its sides.
  const bool verticalFirst = x[0] == x[1] && y[1] == y[2] && x[2] == x[3] && y[3] == y[4];
  return horizontalFirst || verticalFirst;
}
