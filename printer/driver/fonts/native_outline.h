// A glyph outline in the system's native form: contours of line, quadratic
// and cubic records on 16.16 fixed-point coordinates, y upwards, each
// contour closed implicitly back to its start.
#pragma once

#include <cstdint>
#include <vector>

#include "printer/driver/geometry/vector_path.h"

struct FixedPoint {
  std::int32_t x;
  std::int32_t y;

  bool operator==(const FixedPoint&) const = default;
};

enum NativeRecordType {
  kLineRecord = 1,       // a lineto per point
  kQuadraticRecord = 2,  // off-curve points, on-curve points between them implied, the last on the curve
  kCubicRecord = 3,      // two control points and an end point per piece
};

struct NativeRecord {
  NativeRecordType type;
  std::vector<FixedPoint> points;
};

struct NativeContour {
  FixedPoint start;
  std::vector<NativeRecord> records;
};

// The outline in font units of a 1024-unit em, y downwards, each contour
// closed by a lineto to its start. With onlyFirstMove, the first moveto
// alone. Cubic records give curvetos unless refused, which fails the whole
// outline.
bool EmitNativeOutline(const std::vector<NativeContour>& contours, PathSink& sink, bool onlyFirstMove,
                       bool refuseCubics);
