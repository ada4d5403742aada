/*
 * Runs the allocation and commit calls on real mappings, and feeds the judge made-up times so that
 * its result does not depend on the machine's speed. The calls share one judge per process, while
 * the judge test makes its own for each case.
 */
#include "platform/base/system/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(LargePages, BlocksAreAlignedZeroedAndWritable) {
  // 1 byte and 3 MiB round up to 2 and 4 MiB; 8 MiB is already a whole number of huge pages.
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
  // Only the second 2 MiB become accessible, so the test touches nothing else in the range.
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

TEST(LargePages, HugePagesStopPayingAfterASlowFirstWrite) {
  struct Case {
    std::vector<long long> writes;  // microseconds
    bool pays;
  };
  const Case cases[] = {
      {{}, true},
      {{100, 200, 150, 2999, 3000}, true},  // fast, however many
      {{100, 25000, 120}, false},
      {{3001}, false},
  };
  for (const Case& c : cases) {
    pl::HugePageJudge judge;
    bool last = true;
    // Starts true because an empty list records nothing. The limit itself still pays: 3000 passes,
    // 3001 does not, and a fast write after a slow one does not restore the advice.
    for (const long long took : c.writes) last = judge.Record(took);
    EXPECT_EQ(judge.Pays(), c.pays) << c.writes.size();
    EXPECT_EQ(last, c.pays) << c.writes.size();
  }
}

TEST(LargePages, AdvisedMemoryStaysZeroedAndWritable) {
  constexpr std::size_t kBytes = std::size_t{4} << 20;
  auto* block = static_cast<unsigned char*>(pl::AllocateLargePages(kBytes, false));
  ASSERT_NE(block, nullptr);
  // The result is ignored: the advice may be refused, yet the contents must hold either way.
  pl::AdviseHugePages(block, kBytes);
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(block[kBytes - 1], 0);
  std::memset(block, 0x5A, kBytes);
  EXPECT_EQ(block[kBytes / 2], 0x5A);
  pl::FreeLargePages(block, kBytes);
}

}  // namespace
