// Tests compare rectangles by value, temporaries included.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/win/paint/rect.h"

namespace rect_testing {

inline bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

}  // namespace rect_testing
