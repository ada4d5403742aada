// The rectangles, matrices and offsets that the drawing sink hands the
// page description writer, in device pixels.
#pragma once

#include <array>
#include <cstdint>

// Left, right, top, bottom: not the order of a Windows-style rectangle.
struct EdgeRect {
  double left;
  double right;
  double top;
  double bottom;
};

struct IntEdgeRect {
  std::int32_t left;
  std::int32_t right;
  std::int32_t top;
  std::int32_t bottom;

  friend bool operator==(const IntEdgeRect&, const IntEdgeRect&) = default;
};

// a, b, c, d, tx, ty: a point (x, y) lies at (a x + c y + tx, b x + d y + ty).
using ElementMatrix = std::array<double, 6>;

// A character's position relative to the first, along the text's own axes.
struct CharOffset {
  double x;
  double y;
};
