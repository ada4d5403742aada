// Encoded scripts travel through the file cache as text: their bytes ride in
// UTF-16 units behind a count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Appends the byte count in two units, then the bytes two to a unit
// (little-endian; an odd count pads the last unit with zero).
void AppendBytesAsUnits(std::u16string& units, const std::uint8_t* bytes, std::size_t count);

// Reads back what AppendBytesAsUnits wrote when `units` holds exactly that;
// false when the count does not match the units that follow it.
bool ReadBytesFromUnits(std::u16string_view units, std::vector<std::uint8_t>& bytes);
