// Shared text drawing for ExtTextOut, tabbed text and DrawText. Internal.
#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

#include "platform/gdi/dc.h"

namespace gdi {

// The selected font (or the system font) and the engine measuring in logical
// units.
Font& FontOf(Dc& dc);
FontEngine* EngineOf(Dc& dc);
// The font as the device draws it: under a scaling mapping its height and
// width realised in device pixels, else the selected font itself.
struct DeviceFont {
  const LOGFONTW& logFont;
  FontEngine& engine;
};
DeviceFont DeviceFontOf(Dc& dc);
// Whether the DC's mapping scales, so that text needs a device realisation.
inline bool TextScales(const Dc& dc) { return dc.s.mapMode != MM_TEXT && (dc.s.windowExt != dc.s.viewportExt); }
// A run's advances in device pixels: dx or the character extra over the
// logical advances, scaled by the mapping; empty when the device font's own
// advances apply.
std::vector<int> DeviceAdvances(Dc& dc, const char16_t* text, int count, const int* dx);
int Length(const char16_t* s, int c);
// Draws text at a device origin with GDI's alignment flags; the background is
// filled in OPAQUE mode, ETO_OPAQUE fills rect, ETO_CLIPPED clips to it. One
// character can be underlined (the mnemonic of DrawText).
void DrawTextRun(Dc& dc, QPoint origin, UINT align, UINT options, const QRect* rect, const char16_t* text, int count,
                 const int* dx, bool underlineAt, int underlineIndex);

}  // namespace gdi
