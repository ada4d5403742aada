/*
 * Checks the memory functions by writing patterns and reading back the bytes at the edges. The
 * first test covers whole blocks, the second a reserved range that is committed in part, and the
 * third the return of single pages. Where zeroes are expected after memory was given back, the
 * test has filled it with a non-zero pattern first, so stale contents would show.
 */
#include "platform/base/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(LargePages, BlocksAreAlignedZeroedAndWritable) {
  // One byte, 3 MiB, which is not a multiple of the 2 MiB alignment, and 8 MiB, which is.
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

TEST(LargePages, ReservedRangesCommitInPartsAndDecommitToZero) {
  constexpr std::size_t kRange = std::size_t{64} << 20;
  auto* range = static_cast<unsigned char*>(pl::ReserveAddressSpace(kRange));
  ASSERT_NE(range, nullptr);
  constexpr std::size_t kPart = std::size_t{2} << 20;
  // Only the second 2 MiB are committed, so the test must not touch the rest of the range.
  ASSERT_TRUE(pl::CommitAddressSpace(range + kPart, kPart));
  EXPECT_EQ(range[kPart], 0);
  std::memset(range + kPart, 0xCD, kPart);
  EXPECT_EQ(range[2 * kPart - 1], 0xCD);
  pl::DecommitAddressSpace(range + kPart, kPart);
  ASSERT_TRUE(pl::CommitAddressSpace(range + kPart, kPart));
  EXPECT_EQ(range[kPart + 7], 0);  // recommitted memory starts zeroed again
  pl::ReleaseAddressSpace(range, kRange);
  EXPECT_EQ(pl::ReserveAddressSpace(0), nullptr);
}

// Only whole pages inside the range go back, so that memory beside it is
// never touched; each call carries on where the pages given back ended.
TEST(LargePages, DiscardingGivesBackOnlyWholePagesInside) {
  constexpr std::size_t kPage = 4096;
  auto* block = static_cast<unsigned char*>(pl::AllocateLargePages(8 * kPage));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xEE, 8 * kPage);
  unsigned char* from = block + 100;
  // The range runs from byte 100 to byte 12293. The whole pages inside it span 4096 to 12288, so
  // pages 1 and 2 go back.
  const void* end = pl::DiscardWholePages(from, block + 3 * kPage + 5);
  EXPECT_EQ(end, block + 3 * kPage);
  EXPECT_EQ(block[99], 0xEE);
  EXPECT_EQ(block[kPage - 1], 0xEE);  // the page the range starts inside stays
  EXPECT_EQ(block[kPage], 0);
  EXPECT_EQ(block[3 * kPage - 1], 0);
  EXPECT_EQ(block[3 * kPage], 0xEE);
  // From 12288 this range is 4095 bytes long, one short of a page, so the start comes back
  // unchanged.
  EXPECT_EQ(pl::DiscardWholePages(end, block + 4 * kPage - 1), end);  // no whole page
  EXPECT_EQ(pl::DiscardWholePages(end, block + 4 * kPage), block + 4 * kPage);
  EXPECT_EQ(block[4 * kPage], 0xEE);
  pl::FreeLargePages(block, 8 * kPage);
}

}  // namespace
