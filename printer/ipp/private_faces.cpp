#include "printer/ipp/private_faces.h"

#include <cstdlib>
#include <fstream>

namespace skellion_ipp {
namespace {

std::uint32_t ReadU32(const std::string& b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}
std::uint16_t ReadU16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]));
}
void PutU16(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}
void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xFFFF);
}

std::uint32_t TableChecksum(const std::string& table) {
  std::string padded = table;
  padded.resize((padded.size() + 3) / 4 * 4, '\0');
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < padded.size(); i += 4) sum += ReadU32(padded, i);
  return sum;
}

std::string NameTable(const std::string& family) {
  const std::string style = "Regular";
  const std::pair<std::uint16_t, std::string> names[] = {{1, family}, {2, style}, {4, family}, {6, family}};
  std::string strings;
  std::string records;
  for (const auto& [id, text] : names) {
    std::string utf16;
    for (char c : text) PutU16(utf16, static_cast<unsigned char>(c));
    PutU16(records, 3);      // Windows
    PutU16(records, 1);      // Unicode BMP
    PutU16(records, 0x409);  // US English
    PutU16(records, id);
    PutU16(records, static_cast<std::uint32_t>(utf16.size()));
    PutU16(records, static_cast<std::uint32_t>(strings.size()));
    strings += utf16;
  }
  std::string table;
  PutU16(table, 0);
  PutU16(table, 4);
  PutU16(table, static_cast<std::uint32_t>(6 + records.size()));
  return table + records + strings;
}

std::string CmapTable(const std::map<char16_t, std::uint16_t>& units) {
  std::string groups;
  for (const auto& [unit, glyph] : units) {
    PutU32(groups, unit);
    PutU32(groups, unit);
    PutU32(groups, glyph);
  }
  std::string subtable;
  PutU16(subtable, 12);
  PutU16(subtable, 0);
  PutU32(subtable, static_cast<std::uint32_t>(16 + groups.size()));
  PutU32(subtable, 0);
  PutU32(subtable, static_cast<std::uint32_t>(units.size()));
  std::string table;
  PutU16(table, 0);
  PutU16(table, 1);
  PutU16(table, 3);   // Windows
  PutU16(table, 10);  // UCS-4
  PutU32(table, 12);
  return table + subtable + groups;
}

}  // namespace

std::optional<std::string> RenamedTrueType(const std::string& font, const std::string& family,
                                           const std::map<char16_t, std::uint16_t>& units) {
  if (font.size() < 12) return std::nullopt;
  const std::uint32_t version = ReadU32(font, 0);
  if (version != 0x00010000 && version != 0x74727565) return std::nullopt;
  const std::uint16_t count = ReadU16(font, 4);
  if (font.size() < 12 + std::size_t{count} * 16) return std::nullopt;
  std::map<std::string, std::string> tables;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t record = 12 + std::size_t{i} * 16;
    const std::uint32_t offset = ReadU32(font, record + 8), length = ReadU32(font, record + 12);
    if (std::size_t{offset} + length > font.size()) return std::nullopt;
    tables[font.substr(record, 4)] = font.substr(offset, length);
  }
  if (!tables.count("glyf") || !tables.count("head")) return std::nullopt;
  tables["name"] = NameTable(family);
  tables["cmap"] = CmapTable(units);

  const auto n = static_cast<std::uint16_t>(tables.size());
  std::uint16_t power = 1, log2 = 0;
  while (power * 2 <= n) {
    power = static_cast<std::uint16_t>(power * 2);
    ++log2;
  }
  std::string out;
  PutU32(out, 0x00010000);
  PutU16(out, n);
  PutU16(out, power * 16u);
  PutU16(out, log2);
  PutU16(out, n * 16u - power * 16u);
  std::string body;
  std::size_t offset = 12 + std::size_t{n} * 16;
  for (const auto& [tag, table] : tables) {  // tags in ascending order, as the format wants
    out += tag;
    PutU32(out, TableChecksum(table));
    PutU32(out, static_cast<std::uint32_t>(offset + body.size()));
    PutU32(out, static_cast<std::uint32_t>(table.size()));
    body += table;
    body.resize((body.size() + 3) / 4 * 4, '\0');
  }
  return out + body;
}

int TrueTypeGlyphCount(const std::string& font) {
  if (font.size() < 12) return 0;
  const std::uint16_t count = ReadU16(font, 4);
  for (std::uint16_t i = 0; i < count && 12 + std::size_t{i} * 16 + 16 <= font.size(); ++i) {
    const std::size_t record = 12 + std::size_t{i} * 16;
    const std::uint32_t offset = ReadU32(font, record + 8);
    if (font.compare(record, 4, "maxp") == 0 && std::size_t{offset} + 6 <= font.size())
      return ReadU16(font, offset + 4);
  }
  return 0;
}

bool PrivateFaces::Add(const std::string& font, const std::string& family,
                       const std::map<char16_t, std::uint16_t>& units) {
  const std::optional<std::string> renamed = RenamedTrueType(font, family, units);
  if (!renamed) return false;
  std::error_code error;
  std::filesystem::create_directories(folder_ / "fonts", error);
  std::ofstream out(folder_ / "fonts" / ("face" + std::to_string(++count_) + ".ttf"), std::ios::binary);
  out << *renamed;
  return static_cast<bool>(out.flush());
}

bool PrivateFaces::Publish(const std::string& baseConfig) const {
  const std::filesystem::path file = folder_ / "fonts.conf";
  std::ofstream out(file);
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
      << "  <include ignore_missing=\"yes\">" << baseConfig << "</include>\n"
      << "  <dir>" << (folder_ / "fonts").string() << "</dir>\n"
      << "  <cachedir>" << (folder_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
  if (!out.flush()) return false;
  setenv("QUILLORY_FONTCONFIG_FILE", file.c_str(), 1);
  setenv("FONTCONFIG_FILE", file.c_str(), 1);
  return true;
}

}  // namespace skellion_ipp
