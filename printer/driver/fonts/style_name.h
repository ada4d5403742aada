// Style bits from the style names fonts carry, in the languages of the
// system's font names.
#pragma once

#include <cstdint>

constexpr std::int32_t kStyleBold = 1;
constexpr std::int32_t kStyleItalic = 2;

// "regular" anywhere gives 0; otherwise a bold word sets bit 0 and an
// italic word bit 1, each sought as part of the name, ignoring case.
std::int32_t StyleFromName(const char16_t* styleName);
