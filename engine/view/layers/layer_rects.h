// Layers and the marks on them meet only where they share area: rectangles
// that merely touch do not.
#pragma once

#include "platform/base/system/windef.h"

inline bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
