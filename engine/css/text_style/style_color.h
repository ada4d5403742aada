// CSS colour values as the view's palette-relative colours.
#pragma once

#include "platform/base/system/windef.h"

class StyleValueRef;

// The sixteen colour keywords, "#rgb", "#rrggbb" and rgb() with numbers or
// percentages (clamped); false for "transparent" and anything else.
bool ParseStyleColor(const StyleValueRef& value, COLORREF& color);
