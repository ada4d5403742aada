#include "foundation/memory/size_class_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/system/large_pages.h"

namespace {

constexpr std::size_t kChunk = std::size_t{2} << 20;
constexpr std::size_t kLargest = std::size_t{16} << 10;

TEST(SizeClassPool, PiecesAreAlignedSeparateAndReused) {
  SizeClassPool pool(kChunk, kLargest, false);
  const std::size_t sizes[] = {1, 16, 17, 100, 256, 257, 330, 1024, 1025, 4000, 16384, 20000};
  std::vector<unsigned char*> pieces;
  for (std::size_t round = 0; round < 50; ++round) {
    for (const std::size_t size : sizes) {
      auto* piece = static_cast<unsigned char*>(pool.Allocate(size));
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece) % 16, 0u) << size;
      std::memset(piece, static_cast<int>(pieces.size() & 0xFF), size);
      pieces.push_back(piece);
    }
  }
  // Every piece still holds what was written into it: none overlap.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t size = sizes[i % std::size(sizes)];
    EXPECT_EQ(pieces[i][0], i & 0xFF);
    EXPECT_EQ(pieces[i][size - 1], i & 0xFF);
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) pool.Release(pieces[i], sizes[i % std::size(sizes)]);
  // A freed piece serves the next request of its size.
  void* again = pool.Allocate(1);
  EXPECT_NE(std::find(pieces.begin(), pieces.end(), again), pieces.end());
  pool.Release(again, 1);
}

TEST(SizeClassPool, PiecesUpToAKibibyteTakeTheirSizeRoundedToSixteen) {
  SizeClassPool pool(kChunk, kLargest, false);
  for (const std::size_t size : {std::size_t{24}, std::size_t{330}, std::size_t{700}, std::size_t{1024}}) {
    auto* first = static_cast<char*>(pool.Allocate(size));
    auto* second = static_cast<char*>(pool.Allocate(size));
    EXPECT_EQ(static_cast<std::size_t>(second - first), (size + 15) / 16 * 16) << size;
    pool.Release(first, size);
    pool.Release(second, size);
  }
}

TEST(SizeClassPool, PiecesOfHalfAChunkOrMoreAreMappingsOfTheirOwn) {
  SizeClassPool pool(std::size_t{64} << 10, kLargest, 0);
  // Between the largest kept piece and half a chunk: the heap; from there a
  // mapping. Neither takes a chunk.
  for (const std::size_t size : {std::size_t{20000}, std::size_t{32} << 10, std::size_t{3} << 20}) {
    auto* piece = static_cast<unsigned char*>(pool.Allocate(size));
    ASSERT_NE(piece, nullptr) << size;
    std::memset(piece, 0x5A, size);
    EXPECT_EQ(piece[size - 1], 0x5A);
    EXPECT_EQ(pool.ChunkCount(), 0u) << size;
    pool.Release(piece, size);
  }
}

TEST(SizeClassPool, ChunksGoBackOnlyWhenNothingIsInUse) {
  SizeClassPool pool(kChunk, kLargest, false);
  void* piece = pool.Allocate(64);
  EXPECT_FALSE(pool.ReleaseUnusedChunks());
  pool.Release(piece, 64);
  EXPECT_EQ(pool.ChunkCount(), 1u);
  EXPECT_TRUE(pool.ReleaseUnusedChunks());
  EXPECT_EQ(pool.ChunkCount(), 0u);
  // The pool starts over afterwards.
  piece = pool.Allocate(64);
  ASSERT_NE(piece, nullptr);
  pool.Release(piece, 64);
}

TEST(SizeClassPool, APoolThatReleasesWhenEmptyKeepsNothingOnceTheLastPieceGoes) {
  SizeClassPool pool(std::size_t{64} << 10, kLargest, true);
  std::vector<void*> pieces;
  // More than one chunk's worth, so that the rest of the first chunk is
  // handed out as smaller pieces and a second chunk is taken.
  for (int i = 0; i < 300; ++i) pieces.push_back(pool.Allocate(240));
  EXPECT_GE(pool.ChunkCount(), 2u);
  for (std::size_t i = 1; i < pieces.size(); ++i) pool.Release(pieces[i], 240);
  EXPECT_GE(pool.ChunkCount(), 2u) << "a piece is still in use";
  pool.Release(pieces[0], 240);
  EXPECT_EQ(pool.ChunkCount(), 0u);
}

// Whether the mapping that holds address is advised to huge pages, by the
// flags the system lists for it.
bool AdvisedToHugePages(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') inside = start <= at && at < end;
    if (inside && line.rfind("VmFlags:", 0) == 0) return line.find(" hg") != std::string::npos;
  }
  return false;
}

TEST(SizeClassPool, OnlyChunksAfterTheFirstAreAdvisedToHugePages) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) GTEST_SKIP() << "no huge pages here";
  SizeClassPool pool(kChunk, kLargest, true);
  std::vector<void*> pieces{pool.Allocate(kLargest)};
  EXPECT_FALSE(AdvisedToHugePages(pieces[0])) << "a pool with few pieces costs a few small pages";
  while (pool.ChunkCount() < 2) pieces.push_back(pool.Allocate(kLargest));
  // Unless a slow huge page made the process leave its memory to small pages.
  EXPECT_EQ(AdvisedToHugePages(pieces.back()), pl::HugePagesStillAdvised());
  for (void* piece : pieces) pool.Release(piece, kLargest);
  EXPECT_EQ(pool.ChunkCount(), 0u);
  void* again = pool.Allocate(64);
  EXPECT_FALSE(AdvisedToHugePages(again)) << "an emptied pool starts over on small pages";
  pool.Release(again, 64);
}

// Threads that take pieces at once (one waits for the lock another holds,
// or carves while another takes a free piece) never get the same piece;
// empty requests are served too.
TEST(SizeClassPool, ThreadsTakingPiecesAtOnceGetPiecesOfTheirOwn) {
  SizeClassPool pool(std::size_t{64} << 10, kLargest, false);
  constexpr int kThreads = 4;
  bool overlap[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&pool, &overlap, t] {
      const std::size_t sizes[] = {0, 1, 16, 48, 200, 1024, 3000};
      std::vector<unsigned char*> held;
      for (int round = 0; round < 2000; ++round) {
        const std::size_t size = sizes[static_cast<std::size_t>(round) % std::size(sizes)];
        auto* piece = static_cast<unsigned char*>(pool.Allocate(size));
        std::memset(piece, t, std::max<std::size_t>(size, 1));
        held.push_back(piece);
        if (held.size() < 8) continue;
        for (std::size_t i = 0; i < held.size(); ++i) {
          const std::size_t heldSize =
              sizes[static_cast<std::size_t>(round - 7 + static_cast<int>(i)) % std::size(sizes)];
          overlap[t] = overlap[t] || held[i][0] != t || held[i][std::max<std::size_t>(heldSize, 1) - 1] != t;
          pool.Release(held[i], heldSize);
        }
        held.clear();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_FALSE(overlap[t]) << t;
  EXPECT_TRUE(pool.ReleaseUnusedChunks());
}

SizeClassPool& TestPool() {
  static SizeClassPool pool(kChunk, kLargest, false);
  return pool;
}

TEST(SizeClassPool, ContainersKeepTheirElementsInThePool) {
  std::deque<int, SizeClassPoolAllocator<int, TestPool>> values;
  std::vector<long, SizeClassPoolAllocator<long, TestPool>> longs;
  for (int i = 0; i < 10000; ++i) {
    values.push_back(i);
    longs.push_back(i * 3L);
  }
  EXPECT_GE(TestPool().ChunkCount(), 1u);
  for (int i = 0; i < 10000; ++i) {
    ASSERT_EQ(values[static_cast<std::size_t>(i)], i);
    ASSERT_EQ(longs[static_cast<std::size_t>(i)], i * 3L);
  }
}

}  // namespace
