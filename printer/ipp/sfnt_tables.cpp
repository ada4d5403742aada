/*
 * Builds font files as byte strings, appending big-endian numbers one after another. NameTable and
 * CmapTable each return a finished table without padding; SfntFile then lays out such tables
 * behind a directory, adding checksums, offsets and alignment. Offsets and lengths are computed
 * from the sizes of strings already built, so parts are assembled before the headers that describe
 * them.
 */
#include "printer/ipp/sfnt_tables.h"

#include <cstddef>

namespace skellion_ipp::sfnt {

std::uint32_t ReadU32(const std::string& b, std::size_t at) {
  // Each char goes through unsigned char first, as a negative one would sign-extend over the
  // higher bytes. The caller must make sure four bytes exist from at on.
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

namespace {

std::uint32_t TableChecksum(const std::string& table) {
  std::string padded = table;
  // The sum runs over whole 32-bit words, so a 5-byte table is summed as 8 bytes with zeros at the
  // end.
  padded.resize((padded.size() + 3) / 4 * 4, '\0');
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < padded.size(); i += 4) sum += ReadU32(padded, i);
  return sum;
}

}  // namespace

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
    // The offset counts from the start of the string storage, so it must be taken before this text
    // is appended.
    PutU16(records, static_cast<std::uint32_t>(strings.size()));
    strings += utf16;
  }
  std::string table;
  PutU16(table, 0);
  // This count must match the entries of names. With four 12-byte records the strings start at 6 +
  // 48 = 54.
  PutU16(table, 4);
  PutU16(table, static_cast<std::uint32_t>(6 + records.size()));
  return table + records + strings;
}

std::string CmapTable(const std::map<char16_t, std::uint16_t>& units) {
  std::string groups;
  for (const auto& [unit, glyph] : units) {
    // Each unit is a group of its own, with the same start and end. The map's order gives the
    // ascending groups that format 12 requires.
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
  // The subtable follows the 4-byte header and the single 8-byte encoding record.
  PutU32(table, 12);
  return table + subtable + groups;
}

// A font file of the tables, each tagged and checksummed.
std::string SfntFile(std::uint32_t version, const std::map<std::string, std::string>& tables) {
  const auto n = static_cast<std::uint16_t>(tables.size());
  std::uint16_t power = 1, log2 = 0;
  // Finds the largest power of two not above n: for 10 tables power is 8 and log2 is 3, giving a
  // search range of 128 and a range shift of 32.
  while (power * 2 <= n) {
    power = static_cast<std::uint16_t>(power * 2);
    ++log2;
  }
  std::string out;
  PutU32(out, version);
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
    // The directory holds the unpadded length, while the padding below keeps the next table's
    // offset a multiple of four.
    PutU32(out, static_cast<std::uint32_t>(table.size()));
    body += table;
    body.resize((body.size() + 3) / 4 * 4, '\0');
  }
  return out + body;
}

}  // namespace skellion_ipp::sfnt
