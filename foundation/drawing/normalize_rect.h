// A rectangle whose corners came in either order, as a drag from any corner
// gives them, with its left edge not right of its right edge and its top not
// below its bottom. Hotspots, table decorations and tracked sizes share it.
#pragma once

#include <utility>

#include "platform/base/system/windef.h"

inline RECT NormalizeRect(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}
