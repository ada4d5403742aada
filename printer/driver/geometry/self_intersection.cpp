#include "printer/driver/geometry/self_intersection.h"

#include <cmath>
#include <cstdint>

#include "printer/driver/geometry/curve_flattening.h"
#include "printer/driver/geometry/rounding.h"

namespace {

// Flattened points are whole, in the 16-bit range of the device's points.
double WholeCoordinate(double value) { return static_cast<std::int16_t>(ClampToInt32(std::floor(value))); }

PathPoint WholePoint(PathPoint point) { return {WholeCoordinate(point.x), WholeCoordinate(point.y)}; }

std::vector<Polyline> Flatten(const VectorPath& path) {
  std::vector<Polyline> polygons;
  // A path that does not open with a moveto starts at the origin.
  auto current = [&polygons]() -> Polyline& {
    if (polygons.empty()) polygons.push_back({{0, 0}});
    return polygons.back();
  };
  const CurveReceiver receiver{[&current](PathPoint end) {
                                 const PathPoint point = WholePoint(end);
                                 if (current().back() != point) current().push_back(point);
                               },
                               nullptr};
  for (const PathElement& element : path.Elements()) {
    const double* v = element.values;
    switch (element.kind) {
      case kMoveTo: polygons.push_back({{v[0], v[1]}}); break;
      case kLineTo: current().push_back({v[0], v[1]}); break;
      case kQuadTo: FlattenQuadratic(current().back(), {v[0], v[1]}, {v[2], v[3]}, receiver); break;
      case kCurveTo: FlattenCubic(current().back(), {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, receiver); break;
      default: break;
    }
  }
  for (Polyline& polygon : polygons) {
    if (polygon.back() != polygon.front()) polygon.push_back(polygon.front());
  }
  return polygons;
}

bool CrossesItself(const Polyline& polygon) {
  const std::size_t n = polygon.size();
  for (std::size_t i = n - 2; i >= 1; --i) {
    for (std::size_t j = 0; j < i; ++j) {
      const bool neighbours = j == i - 1 || (j == 0 && i == n - 2);
      const SegmentMeeting meeting = SegmentIntersection(polygon[i], polygon[i + 1], polygon[j], polygon[j + 1]);
      if (meeting == (neighbours ? kSegmentsOverlap : kSegmentsMeet)) return true;
    }
  }
  return false;
}

}  // namespace

bool PolylinesCross(const Polyline& a, const Polyline& b) {
  if (a.size() < 2 || b.size() < 2) return true;
  if (&a == &b) return CrossesItself(a);
  for (std::size_t i = 0; i + 1 < a.size(); ++i) {
    for (std::size_t j = 0; j + 1 < b.size(); ++j) {
      if (SegmentIntersection(a[i], a[i + 1], b[j], b[j + 1]) == kSegmentsMeet) return true;
    }
  }
  return false;
}

bool PathSelfIntersects(const VectorPath& path) {
  const std::vector<Polyline> polygons = Flatten(path);
  for (std::size_t i = polygons.size(); i-- > 0;) {
    for (std::size_t j = 0; j <= i; ++j) {
      if (PolylinesCross(polygons[i], polygons[j])) return true;
    }
  }
  return false;
}
