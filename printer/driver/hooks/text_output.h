// Glyph runs become text elements of the page: the characters behind the
// glyphs, the font's size and orientation, and each glyph's place along
// the text's own axes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/document/device_class.h"

inline constexpr double kNoFontTransformSize = -99999;

// The inverse of the text matrix: i00, i01, i10, i11.
using InverseMatrix = std::array<double, 4>;

std::int32_t TextStyleBits(FLONG fontType, const char16_t* styleName);
// The text matrix (a to d of placement), its inverse, and the size in
// pixels of the font's em.
double ComputeTextTransform(FONTOBJ* font, double unitsPerEm, ElementMatrix& placement, InverseMatrix& inverse);
// Each glyph from first on relative to glyph first, along the text's axes;
// its position is the origin. False when the glyphs cannot be enumerated.
bool CollectGlyphOffsets(std::vector<CharOffset>& offsets, const std::vector<GLYPHPOS>& glyphs, std::size_t first,
                         const InverseMatrix& inverse, double& originX, double& originY);
// The run's glyphs with their handles and positions; false when the
// engine gives none.
bool EnumerateGlyphs(STROBJ* text, std::vector<GLYPHPOS>& glyphs);
// The device's copy of the font's glyph set, made on first use; null when
// the font has none.
FontEntry* EnsureGlyphSet(DeviceClass& device, FONTOBJ* font, const GrendakBase::SharedString& family,
                          std::int32_t style);

// The character of a glyph handle; 0 when none holds it.
using GlyphLookup = std::function<char16_t(HGLYPH)>;
// A glyph repeated in the run takes its earlier character; any other is
// looked up once; a handle found nowhere becomes a space.
void CharactersFromGlyphIndices(const std::vector<GLYPHPOS>& glyphs, const GlyphLookup& lookup, std::u16string& text);
// Characters whose glyph the font does not already hold for them are
// taken from their glyph handles as above.
void CharactersForDoubleByteFont(const std::vector<GLYPHPOS>& glyphs, const std::function<bool(char16_t)>& known,
                                 const GlyphLookup& lookup, std::u16string& text);
