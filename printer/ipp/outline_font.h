// An embedded font of PostScript outlines (Type 1, CFF, OpenType with CFF)
// rewritten as an OpenType face of the job's own: the glyphs its text shows,
// read through FreeType and written as the charstrings of a new CFF table,
// under a private family name with a Unicode map of the text's units.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "printer/ipp/private_faces.h"

namespace skellion_ipp {

// None when FreeType cannot read the font or finds none of the glyphs.
std::optional<std::string> OutlineOpenType(const std::string& font, const std::string& family,
                                           const std::map<char16_t, SourceGlyph>& units);

}  // namespace skellion_ipp
