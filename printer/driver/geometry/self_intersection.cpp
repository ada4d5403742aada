/*
 * Decides whether a path's subpaths cross themselves or one another, and whether its two fill
 * rules cover the same area. Both answers start from Flatten, which turns the path into polygons
 * that end on their first point, so an edge is a point and its successor. PathSelfIntersects
 * compares the polygons edge by edge. PathFillRulesAgree finds which polygons lie within which and
 * compares the sum of their turns with their number; it relies on outlines that do not cross.
 */
#include "printer/driver/geometry/self_intersection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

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
                                 // Ends of short pieces can fall on the same whole point, and a
                                 // repeat would make an edge without length.
                                 if (current().back() != point) current().push_back(point);
                               },
                               nullptr};
  for (const PathElement& element : path.Elements()) {
    const double* v = element.values;
    switch (element.kind) {
      // Points of movetos and linetos keep their fractions; only the pieces of curves are made
      // whole.
      case kMoveTo: polygons.push_back({{v[0], v[1]}}); break;
      case kLineTo: current().push_back({v[0], v[1]}); break;
      case kQuadTo: FlattenQuadratic(current().back(), {v[0], v[1]}, {v[2], v[3]}, receiver); break;
      case kCurveTo: FlattenCubic(current().back(), {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, receiver); break;
      default: break;
    }
  }
  for (Polyline& polygon : polygons) {
    // A lone moveto already ends where it starts and stays a single point, for which
    // PolylinesCross returns true.
    if (polygon.back() != polygon.front()) polygon.push_back(polygon.front());
  }
  return polygons;
}

bool CrossesItself(const Polyline& polygon) {
  const std::size_t n = polygon.size();
  // Needs at least two points, as n - 2 is unsigned; PolylinesCross sees to that.
  for (std::size_t i = n - 2; i >= 1; --i) {
    for (std::size_t j = 0; j < i; ++j) {
      // Neighbouring edges share an end point, so meeting there is normal and only an overlap
      // counts.
      const bool neighbours = j == i - 1 || (j == 0 && i == n - 2);
      const SegmentMeeting meeting = SegmentIntersection(polygon[i], polygon[i + 1], polygon[j], polygon[j + 1]);
      if (meeting == (neighbours ? kSegmentsOverlap : kSegmentsMeet)) return true;
    }
  }
  return false;
}

// Twice the polygon's area, positive when it turns from the x axis toward
// the y axis.
double TurnedArea(const Polyline& polygon) {
  // A square of side 10 drawn from the origin along x first gives 0 + 100 + 100 + 0 = 200.
  double area = 0;
  for (std::size_t i = 0; i + 1 < polygon.size(); ++i)
    area += polygon[i].x * polygon[i + 1].y - polygon[i + 1].x * polygon[i].y;
  return area;
}

enum PointPlace { kOutside, kInside, kOnEdge };

PointPlace PlaceOf(PathPoint point, const Polyline& polygon) {
  bool inside = false;
  for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
    const PathPoint a = polygon[i], b = polygon[i + 1];
    const double cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    if (cross == 0 && std::min(a.x, b.x) <= point.x && point.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= point.y &&
        point.y <= std::max(a.y, b.y))
      return kOnEdge;
    // Counts the edges that a ray toward larger x crosses. Level edges fail the first comparison,
    // so the division by b.y - a.y is not reached with 0.
    if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y))
      inside = !inside;
  }
  return inside ? kInside : kOutside;
}

// Whether inner lies inside outer, for polygons whose edges do not cross;
// none when every point of inner is on outer's edges.
std::optional<bool> Within(const Polyline& inner, const Polyline& outer) {
  // As the edges do not cross, the first point off outer's edges speaks for the whole of inner.
  for (const PathPoint& point : inner) {
    const PointPlace place = PlaceOf(point, outer);
    if (place != kOnEdge) return place == kInside;
  }
  return std::nullopt;
}

}  // namespace

bool PathFillRulesAgree(const VectorPath& path) {
  std::vector<Polyline> polygons;
  std::vector<int> turns;
  for (Polyline& polygon : Flatten(path)) {
    const double area = TurnedArea(polygon);
    if (area == 0) continue;
    polygons.push_back(std::move(polygon));
    turns.push_back(area > 0 ? 1 : -1);
  }
  // Just inside each polygon, the polygons around a point are it and those
  // it lies within.
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    int winding = turns[i], count = 1;
    for (std::size_t j = 0; j < polygons.size(); ++j) {
      if (j == i) continue;
      const std::optional<bool> within = Within(polygons[i], polygons[j]);
      if (!within) return false;
      if (*within) {
        winding += turns[j];
        ++count;
      }
    }
    // Two nested squares of the same turn give winding 2 and count 2: filled by one rule, empty by
    // the other. With opposite turns winding is 0 and both rules leave the inner one empty.
    if ((winding != 0) != (count % 2 == 1)) return false;
  }
  return true;
}

bool PolylinesCross(const Polyline& a, const Polyline& b) {
  if (a.size() < 2 || b.size() < 2) return true;
  // Sameness is told by address, not by contents, so the caller must pass the same object twice.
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
    // j goes up to i itself, so that each polygon is also tested against itself.
    for (std::size_t j = 0; j <= i; ++j) {
      if (PolylinesCross(polygons[i], polygons[j])) return true;
    }
  }
  return false;
}
