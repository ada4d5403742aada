// A document's embedded fonts as faces of the job's own. The driver
// binds text to an installed face by name, so each font is written to the
// job's font folder under a family name no installed face has, with a
// Unicode character map of the units its text runs are given in; a fontconfig
// file that adds that folder to the project's then serves the drawing layer
// and the driver alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skellion_ipp {

// A TrueType file with its naming and character map tables replaced: the
// family (and full and PostScript names) become family, and the map is a
// Windows UCS-4 one of units to glyph numbers. None when the file is not a
// TrueType font.
std::optional<std::string> RenamedTrueType(const std::string& font, const std::string& family,
                                           const std::map<char16_t, std::uint16_t>& units);

// A glyph of an embedded font that FreeType reads (Type 1, CFF, OpenType):
// by its name when the font names the glyphs a text shows, else by number (a
// CID in a font keyed by CIDs, a glyph index otherwise).
struct SourceGlyph {
  std::string name;
  std::uint32_t id = 0;
};

class PrivateFaces {
 public:
  explicit PrivateFaces(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Writes the font under family; false when it is no TrueType font or
  // cannot be written.
  bool Add(const std::string& font, const std::string& family, const std::map<char16_t, std::uint16_t>& units);
  // Writes the glyphs of a font of PostScript outlines as an OpenType face of
  // family; false when the font cannot be read or written.
  bool AddOutlines(const std::string& font, const std::string& family, const std::map<char16_t, SourceGlyph>& units);
  // Names the folder to fontconfig for this process, before the first font
  // is looked up: QUILLORY_FONTCONFIG_FILE and FONTCONFIG_FILE become a file
  // including baseConfig and the folder.
  bool Publish(const std::string& baseConfig) const;

 private:
  bool Write(const std::string& file, const char* extension);

  std::filesystem::path folder_;
  int count_ = 0;
};

}  // namespace skellion_ipp
