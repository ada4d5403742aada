// CRC-32 (IEEE 802.3, reflected 0xEDB88320) and the chained forms behind the
// driver's content hashes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printer/driver/base/shared_string.h"

namespace GrendakBase {

std::uint32_t Crc32(const void* bytes, std::size_t length);
// The word's bytes low first, from the running value itself (no initial
// complement); the result is complemented. Chains start at 0xFFFFFFFF.
std::uint32_t Crc32Word(std::uint32_t running, std::uint32_t word);
// The words fifth, sixth, first, second, third, fourth, chained.
std::uint32_t HashRecordWords(std::uint32_t running, const std::uint32_t (&record)[6]);

struct StringHash {
  std::uint32_t value;
  std::uint32_t unitsFed;
};
// Each code unit low byte first, as Crc32Word feeds a word.
StringHash HashString(std::uint32_t running, const SharedString& text);

}  // namespace GrendakBase
