/*
 * Cuts a polygon by one half-plane after another, the output of each pass being the input of the
 * next. Polygons are given without repeating the first point, and an empty one gives an empty
 * result.
 */
#include "printer/driver/geometry/polygon_clip.h"

#include "printer/driver/geometry/rounding.h"

bool ClipPolygonToHalfPlane(double a, double b, double c, const Polyline& in, Polyline& out) {
  // Emptied before in is read, so the two must be different polygons.
  out.clear();
  const std::size_t n = in.size();
  for (std::size_t i = 1; i <= n; ++i) {
    const PathPoint start = in[i - 1];
    const PathPoint end = in[i % n];
    const double startValue = a * start.x + b * start.y + c;
    const double endValue = a * end.x + b * end.y + c;
    const bool startInside = startValue >= 0;
    const bool endInside = endValue >= 0;
    if (startInside != endInside) {
      const double denominator = startValue - endValue;
      if (denominator == 0 && startValue != 0) return false;
      // Clipped to x <= 10, an edge from x = 5 to x = 15 has the values 5 and -5, so the share is
      // 5 / 10 and the crossing lies at x = 10.
      const double share = startValue / denominator;
      out.push_back(
          {RoundTo4Places(start.x + (end.x - start.x) * share), RoundTo4Places(start.y + (end.y - start.y) * share)});
    }
    if (endInside) out.push_back(end);
  }
  return true;
}

bool ClipPolygonToRect(double left, double top, double right, double bottom, Polyline& in, Polyline& out) {
  const double planes[4][3] = {{0, 1, -top}, {-1, 0, right}, {0, -1, bottom}, {1, 0, -left}};
  Polyline work = in;
  for (const auto& plane : planes) {
    if (!ClipPolygonToHalfPlane(plane[0], plane[1], plane[2], work, out)) {
      in.clear();
      out.clear();
      return false;
    }
    work = out;
  }
  return true;
}
