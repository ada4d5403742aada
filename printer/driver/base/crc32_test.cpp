#include "printer/driver/base/crc32.h"

#include <gtest/gtest.h>

namespace GrendakBase {
namespace {

// The table's work done bit by bit, from the running value itself.
std::uint32_t BitwiseFeed(std::uint32_t value, const void* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    value ^= static_cast<const unsigned char*>(bytes)[i];
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1)));
  }
  return value;
}

TEST(Crc32, MatchesTheStandardCheckValue) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(~BitwiseFeed(0xFFFFFFFF, "123456789", 9), 0xCBF43926u);
}

// Each word starts from the previous result as it is, so the running value
// is complemented between words.
TEST(Crc32, ChainsWordsRecordsAndStrings) {
  const std::uint32_t word = 0x12345678;
  EXPECT_EQ(Crc32Word(0xFFFFFFFF, word), Crc32(&word, 4));
  const std::uint32_t record[6] = {1, 2, 3, 4, 5, 6};
  std::uint32_t expected = 0xFFFFFFFF;
  for (std::uint32_t w : {5u, 6u, 1u, 2u, 3u, 4u}) expected = ~BitwiseFeed(expected, &w, 4);
  EXPECT_EQ(HashRecordWords(0xFFFFFFFF, record), expected);

  const StringHash hash = HashString(0x1234, SharedString(u"1\u4E2D"));
  const unsigned char bytes[4] = {'1', 0, 0x2D, 0x4E};
  EXPECT_EQ(hash.value, ~BitwiseFeed(0x1234, bytes, 4));
  EXPECT_EQ(hash.unitsFed, 2u);
}

}  // namespace
}  // namespace GrendakBase
