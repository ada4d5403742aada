/*
 * Turns fixed-point glyph contours into path calls, flipping y and dividing by 65536 on the way.
 * Contours are walked in order, each giving a moveto, its records and a closing lineto. A false
 * result can leave the sink partly filled, so the caller must discard it.
 */
#include "printer/driver/fonts/native_outline.h"

namespace {

double X(FixedPoint p) { return p.x / 65536.0; }
double Y(FixedPoint p) { return -p.y / 65536.0; }

// Halved with an arithmetic shift, as the fixed-point values are.
FixedPoint Mid(FixedPoint a, FixedPoint b) {
  // Summing in 64 bits keeps two large coordinates from overflowing before they are halved.
  return {static_cast<std::int32_t>((std::int64_t{a.x} + b.x) >> 1),
          static_cast<std::int32_t>((std::int64_t{a.y} + b.y) >> 1)};
}

bool EmitRecord(const NativeRecord& record, PathSink& sink, bool refuseCubics) {
  const std::vector<FixedPoint>& p = record.points;
  switch (record.type) {
    case kLineRecord:
      for (FixedPoint point : p) sink.lineto(X(point), Y(point));
      return true;
    case kQuadraticRecord:
      for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        // Points p0, p1, p2 give two curves: p0 controls one ending midway between p0 and p1, and
        // p1 controls one ending at p2.
        const FixedPoint end = i + 2 < p.size() ? Mid(p[i], p[i + 1]) : p.back();
        sink.quadto(X(p[i]), Y(p[i]), X(end), Y(end));
      }
      return true;
    case kCubicRecord:
      if (refuseCubics) return false;
      // One or two points left over after the last full triple are ignored.
      for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        sink.curveto(X(p[i]), Y(p[i]), X(p[i + 1]), Y(p[i + 1]), X(p[i + 2]), Y(p[i + 2]));
      }
      return true;
  }
  return false;
}

}  // namespace

bool EmitNativeOutline(const std::vector<NativeContour>& contours, PathSink& sink, bool onlyFirstMove,
                       bool refuseCubics) {
  for (const NativeContour& contour : contours) {
    sink.moveto(X(contour.start), Y(contour.start));
    if (onlyFirstMove) return true;
    for (const NativeRecord& record : contour.records) {
      if (!EmitRecord(record, sink, refuseCubics)) return false;
    }
    sink.lineto(X(contour.start), Y(contour.start));
  }
  return true;
}
