/*
 * Checks the sizes a GrowBuffer reaches, with a fixed step and with one that doubles, and that the
 * outside pointer follows the data.
 */
#include "printer/driver/base/grow_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace GrendakBase {
namespace {

TEST(GrowBuffer, GrowsByWholeStepsAndTellsTheOutsidePointer) {
  unsigned char* outside = nullptr;
  GrowBuffer buffer(0x40000, &outside);
  EXPECT_EQ(buffer.Allocated(), 0u);
  ASSERT_NE(buffer.Reset(), nullptr);
  EXPECT_EQ(outside, buffer.Data());
  const std::vector<unsigned char> bytes(0x50000, 7);
  EXPECT_EQ(buffer.Append(bytes.data(), 0x50000), 0x50000u);
  // One initial block of 0x40000 plus two steps, since n holds one whole step and a remainder.
  EXPECT_EQ(buffer.Allocated(), 0xC0000u);
  EXPECT_EQ(outside, buffer.Data());
  EXPECT_EQ(buffer.Data()[0x4FFFF], 7);
  buffer.Reset();
  EXPECT_EQ(buffer.Used(), 0u);
  EXPECT_EQ(buffer.HighWater(), 0u);
  EXPECT_EQ(buffer.Allocated(), 0x40000u);
}

TEST(GrowBuffer, GrowsItsStepByTheFactor) {
  GrowBuffer buffer(16);
  buffer.Reset();
  buffer.SetGrowthFactor(2.0f);
  const unsigned char bytes[20] = {};
  buffer.Append(bytes, 20);
  EXPECT_EQ(buffer.Allocated(), 48u);
  EXPECT_EQ(buffer.Step(), 32u);
  buffer.Append(bytes, 10);
  EXPECT_EQ(buffer.Allocated(), 48u);
  // The 30 bytes in use plus 20 exceed 48, so one step of 32 is added and the step doubles to 64.
  buffer.Append(bytes, 20);
  EXPECT_EQ(buffer.Allocated(), 80u);
  EXPECT_EQ(buffer.Step(), 64u);
  EXPECT_EQ(buffer.HighWater(), 50u);
}

}  // namespace
}  // namespace GrendakBase
