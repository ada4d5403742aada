// The deterministic test font, chosen by its face name. For a character height
// h (the absolute font height; a positive cell height counts as h as well, 16
// when the height is 0):
//   ascent = h - h / 5, descent = h / 5, internal leading = 0,
//   external leading = h / 10, average and narrow advance = h / 2,
//   wide advance (U+1100 and above) = h, maximum advance = h.
// Each glyph but the space is drawn as a filled box one pixel inside its
// advance, from the ascent line down to the baseline.
#pragma once

#include <memory>

#include "platform/gdi/font_engine.h"

namespace gdi {

inline constexpr char16_t kTestFontFace[] = u"Quillory Test Font";

bool IsTestFontFace(const char16_t* face);
std::shared_ptr<FontEngine> MakeTestFontEngine(const LOGFONTW& lf);

}  // namespace gdi
