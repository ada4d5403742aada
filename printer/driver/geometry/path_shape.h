// What the writers ask of a path's shape: its integer box, and whether it
// is a plain rectangle.
#pragma once

#include <cstdint>

#include "printer/driver/geometry/vector_path.h"

// Minimum x, maximum x, minimum y, maximum y.
struct IntBox {
  std::int32_t minX;
  std::int32_t maxX;
  std::int32_t minY;
  std::int32_t maxY;
};

// Every point, control points included, rounded half away from zero; all
// zero for a path without points.
IntBox PathBounds(const VectorPath& path);
// One moveto and four linetos tracing an axis-aligned rectangle. Asked for
// the colour, the path must also have exactly one solid fill and no stroke.
bool IsRectanglePath(const VectorPath& path, std::uint32_t* colour = nullptr);
