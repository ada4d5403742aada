// Shared text drawing for ExtTextOut, tabbed text and DrawText. Internal.
#pragma once

#include <QPoint>
#include <QRect>

#include "platform/gdi/dc.h"

namespace gdi {

FontEngine* EngineOf(Dc& dc);
int Length(const char16_t* s, int c);
// Draws text at a device origin with GDI's alignment flags; the background is
// filled in OPAQUE mode, ETO_OPAQUE fills rect, ETO_CLIPPED clips to it. One
// character can be underlined (the mnemonic of DrawText).
void DrawTextRun(Dc& dc, QPoint origin, UINT align, UINT options, const QRect* rect, const char16_t* text, int count,
                 const int* dx, bool underlineAt, int underlineIndex);

}  // namespace gdi
