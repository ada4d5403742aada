// Counts the drawing layer keeps: the drawing objects (pens, brushes,
// fonts, bitmaps, regions, palettes) the process has made so far, for tests
// of code that must draw without making any, and the changes of the DCs'
// text state, for code that keeps what it read of a DC.
#pragma once

#include <cstdint>

namespace gdi {

std::uint64_t ObjectsMade();

// Moves on whenever any DC's selected font or character extra may change (a
// font selected, a state restored, a character extra set, a DC made), so
// that whoever read a DC's text state can tell it still stands without
// asking the DC again.
std::uint64_t TextStateChanges();

}  // namespace gdi
