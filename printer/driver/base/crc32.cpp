/*
 * Computes CRC-32 through zlib, over one block or as a chain. In a chain the caller holds the
 * running value and passes each result into the next call, since nothing is stored here. Words and
 * strings are first laid out as bytes and then go through FeedFrom.
 */
#include "printer/driver/base/crc32.h"

#include <zlib.h>

#include <vector>

namespace GrendakBase {

namespace {

// zlib complements on entry and on exit; complementing the running value
// first leaves the table run from the value itself.
std::uint32_t FeedFrom(std::uint32_t running, const unsigned char* bytes, std::size_t length) {
  // A running value of 0xFFFFFFFF becomes 0, which is zlib's own start, so the first link equals a
  // plain Crc32 of the same bytes.
  return static_cast<std::uint32_t>(crc32_z(~running & 0xFFFFFFFFu, bytes, length));
}

}  // namespace

std::uint32_t Crc32(const void* bytes, std::size_t length) {
  return static_cast<std::uint32_t>(crc32_z(0, static_cast<const unsigned char*>(bytes), length));
}

std::uint32_t Crc32Word(std::uint32_t running, std::uint32_t word) {
  // Shifts fix the byte order whatever the host's: 0x12345678 is fed as 78 56 34 12.
  const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                  static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
  return FeedFrom(running, bytes, sizeof bytes);
}

std::uint32_t HashRecordWords(std::uint32_t running, const std::uint32_t (&record)[6]) {
  for (int index : {4, 5, 0, 1, 2, 3}) running = Crc32Word(running, record[index]);
  return running;
}

StringHash HashString(std::uint32_t running, const SharedString& text) {
  std::vector<unsigned char> bytes;
  for (char16_t unit : text.View()) {
    bytes.push_back(static_cast<unsigned char>(unit));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return {FeedFrom(running, bytes.data(), bytes.size()), text.Length()};
}

}  // namespace GrendakBase
