/*
 * Sends byte lists of several lengths through both conversions and checks that a length off by one
 * unit is refused.
 */
#include "script/runtime/byte_units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(ByteUnits, BytesOfEveryCountComeBackAndAWrongCountIsRefused) {
  // The sizes cover empty, odd and even lists; 70001 exceeds 65535, so the upper unit of the count
  // is used as well.
  for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{},
                                                 {0xFF},
                                                 {0x01, 0x80},
                                                 {0x00, 0x7F, 0xFE},
                                                 std::vector<std::uint8_t>(70001, 0xA5)}) {
    std::u16string units = u"head";
    AppendBytesAsUnits(units, bytes.data(), bytes.size());
    // The old contents must be replaced, not added to.
    std::vector<std::uint8_t> back{1, 2, 3};
    ASSERT_TRUE(ReadBytesFromUnits(std::u16string_view(units).substr(4), back)) << bytes.size();
    EXPECT_EQ(back, bytes);
    // A unit lost or one too many: the count no longer fits what follows it.
    EXPECT_FALSE(ReadBytesFromUnits(std::u16string_view(units).substr(4, units.size() - 5), back)) << bytes.size();
    EXPECT_FALSE(ReadBytesFromUnits(units.substr(4) + u'x', back)) << bytes.size();
  }
  std::vector<std::uint8_t> none;
  // A single unit is too short even for the count.
  EXPECT_FALSE(ReadBytesFromUnits(u"\x01", none));
}
