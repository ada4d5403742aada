/*
 * Turns fonts into private font files under a family name the caller picks, and points fontconfig
 * at them. Add keeps a TrueType font's tables but replaces its names and character map, while
 * AddOutlines has a new OpenType file built from glyph outlines. Both store the result through
 * Write in the folder that Publish then lists in a configuration file.
 */
#include "printer/ipp/private_faces.h"

#include <cstdlib>
#include <fstream>

#include "printer/ipp/outline_font.h"
#include "printer/ipp/sfnt_tables.h"

namespace skellion_ipp {

using sfnt::CmapTable;
using sfnt::NameTable;
using sfnt::ReadU16;
using sfnt::ReadU32;
using sfnt::SfntFile;

// Gives nothing when the font is not TrueType or its table directory does not fit the data.
std::optional<std::string> RenamedTrueType(const std::string& font, const std::string& family,
                                           const std::map<char16_t, std::uint16_t>& units) {
  if (font.size() < 12) return std::nullopt;
  const std::uint32_t version = ReadU32(font, 0);
  if (version != 0x00010000 && version != 0x74727565) return std::nullopt;
  const std::uint16_t count = ReadU16(font, 4);
  // A 12-byte header is followed by 16 bytes per table, so 10 tables need at least 172 bytes.
  if (font.size() < 12 + std::size_t{count} * 16) return std::nullopt;
  std::map<std::string, std::string> tables;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t record = 12 + std::size_t{i} * 16;
    const std::uint32_t offset = ReadU32(font, record + 8), length = ReadU32(font, record + 12);
    // Widened before adding, since the sum of two 32-bit values could wrap and pass the check.
    if (std::size_t{offset} + length > font.size()) return std::nullopt;
    tables[font.substr(record, 4)] = font.substr(offset, length);
  }
  if (!tables.count("glyf") || !tables.count("head")) return std::nullopt;
  // Replaces the font's own table, or adds one where it had none; the same goes for the character
  // map below.
  tables["name"] = NameTable(family);
  tables["cmap"] = CmapTable(units);
  return SfntFile(0x00010000, tables);
}

bool PrivateFaces::Add(const std::string& font, const std::string& family,
                       const std::map<char16_t, std::uint16_t>& units) {
  const std::optional<std::string> renamed = RenamedTrueType(font, family, units);
  return renamed && Write(*renamed, ".ttf");
}

bool PrivateFaces::AddOutlines(const std::string& font, const std::string& family,
                               const std::map<char16_t, SourceGlyph>& units) {
  const std::optional<std::string> file = OutlineOpenType(font, family, units);
  return file && Write(*file, ".otf");
}

// The number rises even when a write fails, so no two faces share a name. A folder that could not
// be made shows up as a failed flush.
bool PrivateFaces::Write(const std::string& file, const char* extension) {
  std::error_code error;
  std::filesystem::create_directories(folder_ / "fonts", error);
  std::ofstream out(folder_ / "fonts" / ("face" + std::to_string(++count_) + extension), std::ios::binary);
  out << file;
  return static_cast<bool>(out.flush());
}

bool PrivateFaces::Publish(const std::string& baseConfig) const {
  const std::filesystem::path file = folder_ / "fonts.conf";
  std::ofstream out(file);
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
      << "  <include ignore_missing=\"yes\">" << baseConfig << "</include>\n"
      << "  <dir>" << (folder_ / "fonts").string() << "</dir>\n"
      << "  <cachedir>" << (folder_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
  // The variables are set only once the file is fully written. They reach this process and
  // children started later, so Publish has to come before fontconfig loads its configuration.
  if (!out.flush()) return false;
  setenv("QUILLORY_FONTCONFIG_FILE", file.c_str(), 1);
  setenv("FONTCONFIG_FILE", file.c_str(), 1);
  return true;
}

}  // namespace skellion_ipp
