/*
 * Packs bytes into UTF-16 units behind a 32-bit count and unpacks them again, refusing input whose
 * length does not fit its count.
 */
#include "script/runtime/byte_units.h"

void AppendBytesAsUnits(std::u16string& units, const std::uint8_t* bytes, std::size_t count) {
  units.reserve(units.size() + 2 + (count + 1) / 2);
  const auto count32 = static_cast<std::uint32_t>(count);
  // The low half goes first: 70001 is 0x11171 and becomes the units 0x1171 and 0x0001.
  units.push_back(static_cast<char16_t>(count32 & 0xFFFF));
  units.push_back(static_cast<char16_t>(count32 >> 16));
  for (std::size_t i = 0; i < count; i += 2) {
    const unsigned high = i + 1 < count ? bytes[i + 1] : 0;
    units.push_back(static_cast<char16_t>(bytes[i] | (high << 8)));
  }
}

bool ReadBytesFromUnits(std::u16string_view units, std::vector<std::uint8_t>& bytes) {
  if (units.size() < 2) return false;
  const std::uint32_t count = units[0] | (static_cast<std::uint32_t>(units[1]) << 16);
  // A count of 3 needs (3 + 1) / 2 = 2 units after the header. The sum is taken in 64 bits so that
  // the largest count does not wrap to 0.
  if ((static_cast<std::uint64_t>(count) + 1) / 2 != units.size() - 2) return false;
  bytes.resize(count + 1);  // room for the pad byte of an odd count
  std::uint8_t* out = bytes.data();
  for (std::size_t i = 2; i < units.size(); ++i) {
    *out++ = static_cast<std::uint8_t>(units[i] & 0xFF);
    *out++ = static_cast<std::uint8_t>(units[i] >> 8);
  }
  bytes.resize(count);
  return true;
}
