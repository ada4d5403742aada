// Table tests compare rectangles as four numbers, which print on failure.
#pragma once

#include <array>

#include "platform/base/system/windef.h"

using Box = std::array<int, 4>;

inline Box BoxOf(const RECT& r) {
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
}
