#include "platform/base/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(LargePages, BlocksAreAlignedZeroedAndWritable) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{3} << 20, std::size_t{8} << 20}) {
    auto* block = static_cast<unsigned char*>(pl::AllocateLargePages(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::size_t{2} << 20), 0u);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[bytes - 1], 0);
    std::memset(block, 0xAB, bytes);
    EXPECT_EQ(block[bytes / 2], 0xAB);
    pl::FreeLargePages(block, bytes);
  }
  EXPECT_EQ(pl::AllocateLargePages(0), nullptr);
}

}  // namespace
