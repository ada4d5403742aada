/*
 * Exercises the shared pool through its public calls: pieces of many sizes are filled, checked for
 * overlap and handed back, then the return of whole chunks is tried with and without a piece in
 * use. Both tests work on the one process-wide pool, so each gives back what it took.
 */
#include "engine/css/tokens/style_storage_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(StyleStoragePool, PiecesAreAlignedSeparateAndReused) {
  // Neighbouring sizes such as 16 and 17 or 256 and 257 show that rounding never hands out too
  // little room.
  const std::size_t sizes[] = {1, 16, 17, 100, 256, 257, 4000, 16384, 20000};
  std::vector<unsigned char*> pieces;
  for (std::size_t round = 0; round < 50; ++round) {
    for (const std::size_t size : sizes) {
      auto* piece = static_cast<unsigned char*>(style_storage::Allocate(size));
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece) % 16, 0u) << size;
      std::memset(piece, static_cast<int>(pieces.size() & 0xFF), size);
      pieces.push_back(piece);
    }
  }
  // Every piece still holds what was written into it: none overlap.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Pieces were stored in the order of sizes, round after round, so the index gives the size
    // back: piece 10 is 10 % 9 = 1, 16 bytes.
    const std::size_t size = sizes[i % std::size(sizes)];
    EXPECT_EQ(pieces[i][0], i & 0xFF);
    EXPECT_EQ(pieces[i][size - 1], i & 0xFF);
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) style_storage::Release(pieces[i], sizes[i % std::size(sizes)]);
  // A freed piece serves the next request of its size.
  void* again = style_storage::Allocate(1);
  EXPECT_NE(std::find(pieces.begin(), pieces.end(), again), pieces.end());
  style_storage::Release(again, 1);
}

TEST(StyleStoragePool, ChunksGoBackOnlyWhenNothingIsInUse) {
  // A piece held elsewhere makes this false, which is no failure of the pool.
  if (!style_storage::ReleaseUnusedChunks()) GTEST_SKIP() << "pieces of other tests are still in use";
  void* piece = style_storage::Allocate(64);
  EXPECT_FALSE(style_storage::ReleaseUnusedChunks());
  style_storage::Release(piece, 64);
  EXPECT_TRUE(style_storage::ReleaseUnusedChunks());
  // The pool starts over afterwards.
  piece = style_storage::Allocate(64);
  ASSERT_NE(piece, nullptr);
  style_storage::Release(piece, 64);
}

}  // namespace
