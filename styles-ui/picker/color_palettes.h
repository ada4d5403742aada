// The colour tables of the picker's palettes: the five built-in ones by
// their palette-menu command, and palette files (swatch files of RGB
// entries). Colours are red, green and blue words with a zero top byte.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline constexpr int kPaletteColorCubes = 32421;
inline constexpr int kPaletteContinuousTone = 32422;
inline constexpr int kPaletteWindows = 32423;
inline constexpr int kPaletteMacOS = 32424;
inline constexpr int kPaletteGreyRamp = 32425;
// Not a palette: the menu entry that switches web-safe snapping.
inline constexpr int kPaletteWebSafeToggle = 32426;

inline constexpr int kPaletteColumns = 21;
inline constexpr int kMaxPaletteFileEntries = 500;

// The colours of a built-in palette; an unknown id gives the colour cubes.
std::vector<COLORREF> BuiltInPalette(int id);
// The RGB entries of a palette file; false (and nothing kept) for a file
// that cannot be read, is not version 1, lists more than 500 entries, is
// shorter than its entries or has no RGB entry.
bool ReadPaletteFile(const CString& path, std::vector<COLORREF>& colours);
// Each component to its nearest web-safe level; a colour marked "none" (top
// byte 1) stays as it is, any other top byte is kept.
COLORREF WebSafeSnap(COLORREF colour);
