// How many drawing objects (pens, brushes, fonts, bitmaps, regions,
// palettes) the process has made so far, for tests of code that must draw
// without making any.
#pragma once

#include <cstdint>

namespace gdi {

std::uint64_t ObjectsMade();

}  // namespace gdi
