// The pieces of an OpenType font file the job writes its faces from: big-
// endian numbers, the naming and character map tables of a private face, and
// the file's table directory.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace skellion_ipp::sfnt {

std::uint32_t ReadU32(const std::string& b, std::size_t at);
std::uint16_t ReadU16(const std::string& b, std::size_t at);
void PutU16(std::string& out, std::uint32_t v);
void PutU32(std::string& out, std::uint32_t v);

// Family, full and PostScript names all family, in the Regular style.
std::string NameTable(const std::string& family);
// A Windows UCS-4 map of units to glyph numbers.
std::string CmapTable(const std::map<char16_t, std::uint16_t>& units);
// A font file of the tables (keyed by tag) under version, each checksummed.
std::string SfntFile(std::uint32_t version, const std::map<std::string, std::string>& tables);

}  // namespace skellion_ipp::sfnt
