// What a DC has drawn: a window shows only that much of what was drawn on
// it through a client DC.
#pragma once

#include "platform/gdi/wingdi.h"

namespace gdi {

// The device bounds of what was drawn on the DC since it was made, within
// its surface; empty when nothing was (or the handle is no DC).
RECT DrawnArea(HDC hdc);

}  // namespace gdi
