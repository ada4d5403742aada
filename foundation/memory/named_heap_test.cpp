#include "foundation/memory/named_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "foundation/memory/memory_poisoning.h"
#include "foundation/memory/pool_block_source.h"

namespace {

struct ChunkInfo {
  DWORD offset;
  DWORD size;
  bool operator==(const ChunkInfo&) const = default;
};

std::vector<ChunkInfo> FreeChunks(const HeapBlock* block) {
  std::vector<ChunkInfo> chunks;
  for (DWORD offset = block->firstFree; offset != FreeChunk::kNone; offset = block->ChunkAt(offset)->next)
    chunks.push_back({offset, block->ChunkAt(offset)->size});
  return chunks;
}

DWORD BlockBytes(const HeapBlock* block) { return static_cast<DWORD>(block->upper - block->lower); }

DWORD OffsetIn(const HeapBlock* block, const void* piece) {
  return static_cast<DWORD>(static_cast<const BYTE*>(piece) - block->lower);
}

TEST(NamedHeapTest, ThresholdRequestIsSearchedOneMoreByteGetsOwnBlock) {
  NamedHeap heap(u"test", 0, 4096, 1024);
  void* small = heap.Alloc(8);
  void* atThreshold = heap.Alloc(1024);
  ASSERT_EQ(heap.BlockCount(), 1);
  EXPECT_EQ(BlockBytes(heap.FirstBlock()), 4096u);
  EXPECT_TRUE(heap.FirstBlock()->Holds(atThreshold));

  void* above = heap.Alloc(1025);
  ASSERT_EQ(heap.BlockCount(), 2);
  const HeapBlock* dedicated = heap.FirstBlock()->Holds(above) ? heap.FirstBlock() : heap.FirstBlock()->next;
  EXPECT_EQ(BlockBytes(dedicated), 1032u);
  EXPECT_EQ(dedicated->freeBytes, 0u);

  // The dedicated block goes back as a whole when its one piece is freed.
  EXPECT_EQ(heap.Free(above, 1025), 1);
  EXPECT_EQ(heap.BlockCount(), 1);
  EXPECT_EQ(heap.Free(atThreshold, 1024), 1);
  EXPECT_EQ(heap.Free(small, 8), 1);
}

TEST(NamedHeapTest, ThresholdIsClampedToBlockSize) {
  NamedHeap heap(nullptr, 0, 256, 100000);
  EXPECT_EQ(heap.Threshold(), 256u);
  EXPECT_EQ(std::u16string_view(heap.Name()), u"<<unnamed>>");
  EXPECT_EQ(heap.FirstBlock(), nullptr);
}

TEST(NamedHeapTest, BlockGoesBackWhenItsLastPieceIsFreed) {
  NamedHeap heap(u"test", 0, 1024, 512);
  void* a = heap.Alloc(40);
  void* b = heap.Alloc(100);
  EXPECT_EQ(heap.Free(a, 40), 1);
  EXPECT_EQ(heap.BlockCount(), 1);
  EXPECT_EQ(heap.Free(b, 100), 1);
  EXPECT_EQ(heap.BlockCount(), 0);
  EXPECT_EQ(heap.ReserveCount(), 1);
  // The next growth takes the emptied block again.
  void* c = heap.Alloc(16);
  EXPECT_EQ(c, a);
  EXPECT_EQ(heap.BlockCount(), 1);
  EXPECT_EQ(heap.ReserveCount(), 0);
  heap.Free(c, 16);
}

TEST(NamedHeapTest, FreedNeighboursMergeIntoOneChunk) {
  NamedHeap heap(u"test", 0, 1024, 512);
  void* p[4];
  for (void*& piece : p) piece = heap.Alloc(64);
  const HeapBlock* block = heap.FirstBlock();
  const DWORD tail = 4 * 64;
  ASSERT_EQ(FreeChunks(block), (std::vector<ChunkInfo>{{tail, 1024 - tail}}));

  heap.Free(p[0], 64);
  heap.Free(p[1], 64);
  EXPECT_EQ(FreeChunks(block), (std::vector<ChunkInfo>{{0, 128}, {tail, 1024 - tail}}));

  // Freeing the piece between two free chunks merges all three.
  heap.Free(p[3], 64);
  EXPECT_EQ(FreeChunks(block), (std::vector<ChunkInfo>{{0, 128}, {192, 1024 - 192}}));
  heap.Free(p[2], 64);
  EXPECT_EQ(heap.BlockCount(), 0);
}

// Frees in rising order (a page closed), in falling order and mixed with new
// pieces: after every step the free list is exactly the gaps between the
// live pieces, merged, whatever chunk the last free left its walk at.
// The free chunks a block should hold: the gaps between an 8-byte anchor at
// its start and the live pieces.
std::vector<ChunkInfo> GapsBetween(const HeapBlock* block, const std::vector<std::pair<void*, DWORD>>& live) {
  std::vector<std::pair<DWORD, DWORD>> taken{{0, 8}};
  for (const auto& [piece, size] : live) taken.push_back({OffsetIn(block, piece), (size + 7) & ~DWORD{7}});
  std::sort(taken.begin(), taken.end());
  std::vector<ChunkInfo> gaps;
  DWORD at = 0;
  for (const auto& [offset, size] : taken) {
    if (offset > at) gaps.push_back({at, offset - at});
    at = offset + size;
  }
  if (at < BlockBytes(block)) gaps.push_back({at, BlockBytes(block) - at});
  return gaps;
}

TEST(NamedHeapTest, FreeListStaysTheGapsBetweenLivePieces) {
  NamedHeap heap(u"test", 0, 65536, 4096);
  void* anchor = heap.Alloc(8);  // keeps the block in use throughout
  const HeapBlock* block = heap.FirstBlock();
  std::vector<std::pair<void*, DWORD>> live;
  auto expectGaps = [&](int step) { ASSERT_EQ(FreeChunks(block), GapsBetween(block, live)) << "step " << step; };
  std::uint32_t seed = 7;
  auto next = [&](std::uint32_t range) { return (seed = seed * 1103515245u + 12345u) / 65536u % range; };
  for (int step = 0; step < 3000; ++step) {
    const int phase = step / 500 % 3;  // grow, free rising, free falling or at random
    if (phase == 0 || live.empty()) {
      const DWORD size = 1 + next(90);
      if (void* piece = heap.Alloc(size)) {
        ASSERT_EQ(heap.FirstBlock(), block);
        std::memset(piece, 0xA5, size);  // in use: whatever a free chunk held is gone
        live.push_back({piece, size});
      }
    } else {
      std::sort(live.begin(), live.end());
      size_t which = next(4) == 0 ? next(static_cast<std::uint32_t>(live.size())) : 0;
      if (phase == 2 && step % 2) which = live.size() - 1;
      const DWORD size = live[which].second;
      ASSERT_TRUE(heap.Free(live[which].first, size));
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(which));
      // Taken straight back: the chunk the free left its walk at is gone.
      if (next(3) == 0) {
        void* again = heap.Alloc(size);
        std::memset(again, 0xA5, size);
        live.push_back({again, size});
      }
    }
    expectGaps(step);
  }
  for (const auto& [piece, size] : live) heap.Free(piece, size);
  heap.Free(anchor, 8);
  EXPECT_EQ(heap.BlockCount(), 0);
}

// A tree freed from its last piece gives its storage back top down, over
// holes its earlier edits left lower in the block; pieces taken between the
// frees land in those holes first fit.
TEST(NamedHeapTest, PiecesFreedTopDownOverHolesMergeAsTheyGo) {
  NamedHeap heap(u"test", 0, 65536, 4096);
  void* anchor = heap.Alloc(8);
  const HeapBlock* block = heap.FirstBlock();
  std::vector<std::pair<void*, DWORD>> live;
  for (DWORD i = 0; i < 600; ++i) live.push_back({heap.Alloc(8 + i % 5 * 12), 8 + i % 5 * 12});
  for (size_t i = 0; i < live.size(); i += 3 + i % 4) {
    heap.Free(live[i].first, live[i].second);
    live[i].first = nullptr;
  }
  std::erase_if(live, [](const auto& piece) { return piece.first == nullptr; });
  for (int step = 0; !live.empty(); ++step) {
    heap.Free(live.back().first, live.back().second);
    live.pop_back();
    if (step % 7 == 0) live.insert(live.begin(), {heap.Alloc(8), 8});
    std::sort(live.begin(), live.end());
    ASSERT_EQ(FreeChunks(block), GapsBetween(block, live)) << "step " << step;
  }
  heap.Free(anchor, 8);
  EXPECT_EQ(heap.BlockCount(), 0);
}

TEST(NamedHeapTest, SizesAreRoundedToEightAndSplitFirstFit) {
  NamedHeap heap(u"test", 0, 1024, 512);
  void* a = heap.Alloc(3);
  void* b = heap.Alloc(9);
  const HeapBlock* block = heap.FirstBlock();
  EXPECT_EQ(OffsetIn(block, a), 0u);
  EXPECT_EQ(OffsetIn(block, b), 8u);
  EXPECT_EQ(block->freeBytes, 1024u - 24);
  heap.Free(a, 3);
  // The 8-byte hole is taken first by a request that fits it.
  void* c = heap.Alloc(1);
  EXPECT_EQ(c, a);
  heap.Free(b, 9);
  heap.Free(c, 1);
}

// However small chunks crowd a block's front, every piece is the first fit:
// the chunk a walk from the front would take. The block's largest-chunk bound
// never falls below its largest chunk.
TEST(NamedHeapTest, PiecesAreTheFirstFitAmongManySmallChunks) {
  NamedHeap heap(u"test", 0, 1 << 16, 1 << 15);
  void* anchor = heap.Alloc(8);  // keeps the block from being given back
  const HeapBlock* block = heap.FirstBlock();
  std::mt19937 random(29);
  std::vector<std::pair<void*, DWORD>> live;
  DWORD liveBytes = 0;
  int smallFront[HeapBlock::kSmallBounds] = {};
  for (int step = 0; step < 20000; ++step) {
    const bool alloc = live.empty() || (liveBytes < 40000 && random() % 100 < 55);
    if (alloc) {
      // Mostly the sizes that leave 8- and 16-byte holes, some larger.
      const DWORD sizes[] = {8, 16, 16, 24, 40, 48, 64, 100, 200};
      const DWORD size = sizes[random() % std::size(sizes)];
      DWORD expected = FreeChunk::kNone;
      for (const ChunkInfo& chunk : FreeChunks(block)) {
        if (chunk.size >= size) {
          expected = chunk.offset;
          break;
        }
      }
      ASSERT_NE(expected, FreeChunk::kNone);
      void* piece = heap.Alloc(size);
      ASSERT_TRUE(block->Holds(piece));
      ASSERT_EQ(OffsetIn(block, piece), expected) << "step " << step;
      live.emplace_back(piece, size);
      liveBytes += size;
    } else {
      const size_t at = random() % live.size();
      heap.Free(live[at].first, live[at].second);
      liveBytes -= live[at].second;
      live[at] = live.back();
      live.pop_back();
    }
    DWORD largest = 0;
    for (const ChunkInfo& chunk : FreeChunks(block)) largest = std::max(largest, chunk.size);
    ASSERT_GE(block->largestFree, largest) << "step " << step;
    for (int i = 0; i < HeapBlock::kSmallBounds; ++i) smallFront[i] += block->lastSmall[i] != FreeChunk::kNone;
  }
  // The walks did pass over the small chunks of every bound.
  for (int count : smallFront) EXPECT_GT(count, 1000);
  for (const auto& [piece, size] : live) heap.Free(piece, size);
  heap.Free(anchor, 8);
  EXPECT_EQ(heap.BlockCount(), 0);
}

// Checks a block's free list: sorted, apart, sizes of 8 and more in steps of
// 8, summing to its free bytes and none above its largest.
void ExpectSoundFreeList(const HeapBlock* block, int step) {
  DWORD sum = 0;
  DWORD end = 0;
  bool first = true;
  for (const ChunkInfo& chunk : FreeChunks(block)) {
    ASSERT_TRUE(chunk.size >= 8 && chunk.size % 8 == 0) << "step " << step;
    ASSERT_TRUE(first || chunk.offset > end) << "step " << step;
    ASSERT_LE(chunk.size, block->largestFree) << "step " << step;
    first = false;
    end = chunk.offset + chunk.size;
    sum += chunk.size;
  }
  ASSERT_LE(end, BlockBytes(block)) << "step " << step;
  ASSERT_EQ(sum, block->freeBytes) << "step " << step;
}

// Most requests are met from the front block's first chunk without a search;
// the rest search the list. Either way a piece is the first fit over the
// blocks in list order, and a request above the threshold gets a block of
// its own.
TEST(NamedHeapTest, EveryPieceIsTheFirstFitOverTheBlocksInListOrder) {
  NamedHeap heap(u"test", 0, 1024, 256);
  std::mt19937 random(41);
  std::vector<std::pair<void*, DWORD>> live;
  int fromFrontChunk = 0;
  int searched = 0;
  int dedicated = 0;
  for (int step = 0; step < 8000; ++step) {
    if (live.empty() || (live.size() < 120 && random() % 100 < 55)) {
      // Sizes that round up, sizes of exactly a free chunk, the threshold
      // and one byte above it.
      DWORD size = 0;
      const DWORD front = heap.FirstBlock() && heap.FirstBlock()->firstFree != FreeChunk::kNone
                              ? heap.FirstBlock()->ChunkAt(heap.FirstBlock()->firstFree)->size
                              : 0;
      switch (random() % 8) {
        case 0: size = front != 0 && front <= 256 ? front : 8; break;
        case 1: size = random() % 2 ? 256 : 257; break;
        default: size = 1 + random() % 120; break;
      }
      const DWORD rounded = (size + 7) & ~DWORD{7};
      const HeapBlock* expectedBlock = nullptr;
      DWORD expectedOffset = 0;
      if (size <= heap.Threshold()) {
        for (const HeapBlock* block = heap.FirstBlock(); block && !expectedBlock; block = block->next) {
          for (const ChunkInfo& chunk : FreeChunks(block)) {
            if (chunk.size >= rounded) {
              expectedBlock = block;
              expectedOffset = chunk.offset;
              break;
            }
          }
        }
      }
      std::vector<const HeapBlock*> before;
      for (const HeapBlock* block = heap.FirstBlock(); block; block = block->next) before.push_back(block);
      const bool frontChunk = expectedBlock == heap.FirstBlock() && expectedBlock &&
                              expectedOffset == expectedBlock->firstFree && front > rounded;
      void* piece = heap.Alloc(size);
      ASSERT_NE(piece, nullptr);
      if (expectedBlock) {
        ASSERT_TRUE(expectedBlock->Holds(piece)) << "step " << step;
        ASSERT_EQ(OffsetIn(expectedBlock, piece), expectedOffset) << "step " << step;
        ++(frontChunk ? fromFrontChunk : searched);
      } else {
        for (const HeapBlock* block : before) ASSERT_FALSE(block->Holds(piece)) << "step " << step;
        dedicated += size > heap.Threshold();
      }
      live.emplace_back(piece, size);
    } else {
      const size_t at = random() % live.size();
      ASSERT_EQ(heap.Free(live[at].first, live[at].second), 1);
      live[at] = live.back();
      live.pop_back();
    }
    for (const HeapBlock* block = heap.FirstBlock(); block; block = block->next) ExpectSoundFreeList(block, step);
  }
  EXPECT_GT(fromFrontChunk, 500);
  EXPECT_GT(searched, 1000);
  EXPECT_GT(dedicated, 100);
  for (const auto& [piece, size] : live) heap.Free(piece, size);
  EXPECT_EQ(heap.BlockCount(), 0);
}

TEST(NamedHeapTest, FragmentedBlockIsSkipped) {
  NamedHeap heap(u"test", 0, 512, 256);
  std::vector<void*> pieces;
  for (int i = 0; i < 8; ++i) pieces.push_back(heap.Alloc(64));
  ASSERT_EQ(heap.BlockCount(), 1);
  for (int i = 0; i < 8; i += 2) heap.Free(pieces[i], 64);
  const HeapBlock* fragmented = heap.FirstBlock();
  ASSERT_EQ(fragmented->freeBytes, 256u);

  void* big = heap.Alloc(128);
  EXPECT_EQ(heap.BlockCount(), 2);
  EXPECT_FALSE(fragmented->Holds(big));
  // The walk that found nothing left the block's true largest chunk; a freed
  // neighbour merging with a hole raises it.
  EXPECT_EQ(fragmented->largestFree, 64u);
  heap.Free(pieces[1], 64);
  EXPECT_EQ(fragmented->largestFree, 192u);
  void* fits = heap.Alloc(192);
  EXPECT_TRUE(fragmented->Holds(fits));
  heap.Free(fits, 192);
  heap.Free(big, 128);
  for (int i = 3; i < 8; i += 2) heap.Free(pieces[i], 64);
  EXPECT_EQ(heap.BlockCount(), 0);
}

TEST(NamedHeapTest, BlockThatServesMovesOnePlaceForward) {
  NamedHeap heap(u"test", 0, 256, 128);
  void* first = heap.Alloc(128);
  void* firstRest = heap.Alloc(128);  // fills block A
  void* second = heap.Alloc(128);     // block B goes to the front (has room)
  const HeapBlock* front = heap.FirstBlock();
  ASSERT_TRUE(front->Holds(second));
  const HeapBlock* blockA = front->next;
  ASSERT_TRUE(blockA->Holds(first));

  // A free in block A moves it one place toward the front.
  heap.Free(first, 128);
  EXPECT_EQ(heap.FirstBlock(), blockA);
  heap.Free(firstRest, 128);
  heap.Free(second, 128);
  EXPECT_EQ(heap.BlockCount(), 0);
}

TEST(NamedHeapTest, FullNewBlockGoesBehindTheBusyBlocks) {
  NamedHeap heap(u"test", NamedHeap::kKeepOneEmptyBlock, 256, 128);
  void* a = heap.Alloc(64);
  void* b = heap.Alloc(64);
  heap.Free(b, 64);
  // Block B: made full by a dedicated request; it is placed after the last
  // busy block.
  void* big = heap.Alloc(1000);
  ASSERT_EQ(heap.BlockCount(), 2);
  EXPECT_TRUE(heap.FirstBlock()->Holds(a));
  EXPECT_TRUE(heap.FirstBlock()->next->Holds(big));
  heap.Free(big, 1000);
  heap.Free(a, 64);
}

TEST(NamedHeapTest, KeepOneEmptyBlockFlagKeepsOneAtTheEnd) {
  NamedHeap heap(u"test", NamedHeap::kKeepOneEmptyBlock, 256, 128);
  void* a = heap.Alloc(64);
  heap.Free(a, 64);
  ASSERT_EQ(heap.BlockCount(), 1);
  EXPECT_TRUE(heap.FirstBlock()->IsEntirelyFree());
  // A second emptied block is not kept while one empty block is at the end.
  void* big1 = heap.Alloc(1000);
  void* big2 = heap.Alloc(2000);
  EXPECT_EQ(heap.BlockCount(), 3);
  heap.Free(big1, 1000);
  heap.Free(big2, 2000);
  ASSERT_EQ(heap.BlockCount(), 1);
  EXPECT_EQ(BlockBytes(heap.FirstBlock()), 256u);
  heap.Destroy();
  EXPECT_EQ(heap.BlockCount(), 0);
}

TEST(NamedHeapTest, FreeOfForeignOrBadAddressChangesNothing) {
  NamedHeap one(u"one", 0, 256, 128);
  NamedHeap other(u"other", 0, 256, 128);
  void* mine = one.Alloc(16);
  void* theirs = other.Alloc(16);
  EXPECT_EQ(one.Free(theirs, 16), 0);
  EXPECT_EQ(other.BlockCount(), 1);
  // Not on an 8-byte boundary, or running past the block's end.
  EXPECT_EQ(one.Free(static_cast<BYTE*>(mine) + 4, 8), 0);
  EXPECT_EQ(one.Free(mine, 4096), 0);
  EXPECT_EQ(one.Free(mine, 16), 1);
  EXPECT_EQ(other.Free(theirs, 16), 1);
}

TEST(NamedHeapTest, ManyBlocksNeedMoreDescriptorChunks) {
  NamedHeap heap(u"test", 0, 64, 32);
  std::vector<void*> pieces;
  for (int i = 0; i < 100; ++i) pieces.push_back(heap.Alloc(64));  // one dedicated block each
  EXPECT_EQ(heap.BlockCount(), 100);
  for (void* p : pieces) EXPECT_EQ(heap.Free(p, 64), 1);
  EXPECT_EQ(heap.BlockCount(), 0);
}

TEST(NamedHeapTest, CountedPiecesAreAlignedAndRemembersTheirSize) {
  NamedHeap heap(u"test", 0, 1024, 512);
  auto* p = static_cast<char*>(heap.AllocCounted(13));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
  std::memcpy(p, "hello, world", 13);
  heap.FreeCounted(p);
  heap.FreeCounted(nullptr);
  EXPECT_EQ(heap.BlockCount(), 0);
}

TEST(NamedHeapTest, ReallocKeepsTheLeadingBytes) {
  NamedHeap heap(u"test", 0, 1024, 512);
  auto* p = static_cast<char*>(heap.Realloc(nullptr, 32));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcdefghijklmnopqrstuvwxyz01234", 32);
  auto* grown = static_cast<char*>(heap.Realloc(p, 600));  // beyond the threshold
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "abcdefghijklmnopqrstuvwxyz01234");
  auto* shrunk = static_cast<char*>(heap.Realloc(grown, 5));
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(std::string(shrunk, 5), "abcde");
  EXPECT_EQ(heap.Realloc(shrunk, 0), nullptr);
  EXPECT_EQ(heap.BlockCount(), 0);
}

// Refuses new system memory while it is active; releases still go through.
class FailingSystemMemory : public ::testing::Test {
 protected:
  static void* Refuse(std::size_t) { return nullptr; }
  void Fail() {
    previous_ = SetNamedHeapSystemMemory({&Refuse, &ReleasePoolBlock});
    failing_ = true;
  }
  void Restore() {
    if (failing_) SetNamedHeapSystemMemory(previous_);
    failing_ = false;
  }
  void TearDown() override { Restore(); }
  NamedHeapSystemMemory previous_{};
  bool failing_ = false;
};

TEST_F(FailingSystemMemory, FailedAllocationsReturnNullAndKeepOldPieces) {
  NamedHeap heap(u"test", 0, 256, 128);
  auto* p = static_cast<char*>(heap.AllocCounted(16));
  std::memcpy(p, "kept", 5);
  Fail();
  EXPECT_EQ(heap.Realloc(p, 1000), nullptr);
  EXPECT_STREQ(p, "kept");
  EXPECT_EQ(heap.Alloc(500), nullptr);
  // A small request still fits the existing block without the system.
  void* q = heap.Alloc(16);
  EXPECT_NE(q, nullptr);
  Restore();
  heap.Free(q, 16);
  heap.FreeCounted(p);
  EXPECT_EQ(heap.BlockCount(), 0);
}

TEST_F(FailingSystemMemory, EmptiedBlocksWaitInABoundedReserve) {
  constexpr DWORD kBlock = 1u << 20;
  constexpr int kReserved = static_cast<int>(NamedHeap::kReserveBytes / kBlock);
  NamedHeap heap(u"test", 0, kBlock, kBlock);
  std::vector<void*> pieces;
  for (int i = 0; i < kReserved + 4; ++i) pieces.push_back(heap.Alloc(kBlock));
  void* dedicated = heap.Alloc(kBlock + 8);
  for (void* piece : pieces) EXPECT_EQ(heap.Free(piece, kBlock), 1);
  // Not even straight after its block was found for the last free.
  EXPECT_EQ(heap.Free(pieces.back(), kBlock), 0);
  EXPECT_EQ(heap.Free(dedicated, kBlock + 8), 1);
  EXPECT_EQ(heap.BlockCount(), 0);
  EXPECT_EQ(heap.ReserveCount(), kReserved);
  // A piece of a reserved block is no longer the pool's to free.
  EXPECT_EQ(heap.Free(pieces[0], kBlock), 0);

  // Growth takes the reserve without the system, and only the reserve.
  Fail();
  std::vector<void*> again;
  for (int i = 0; i < kReserved; ++i) again.push_back(heap.Alloc(kBlock));
  for (void* piece : again) EXPECT_NE(piece, nullptr);
  EXPECT_EQ(heap.Alloc(kBlock), nullptr);
  Restore();
  for (void* piece : again) heap.Free(piece, kBlock);
  heap.Destroy();
  EXPECT_EQ(heap.ReserveCount(), 0);
}

struct HookRecord {
  static inline NamedHeap* heap = nullptr;
  static inline DWORD bytes = 0;
  static inline int calls = 0;
  static int Hook(NamedHeap* h, DWORD n) {
    heap = h;
    bytes = n;
    ++calls;
    return 1;
  }
};

TEST(NamedHeapTest, GrowthHookGetsAtLeastTheBlockSize) {
  NamedHeapGrowthHook previous = SetNamedHeapGrowthHook(&HookRecord::Hook);
  HookRecord::calls = 0;
  NamedHeap heap(u"test", 0, 4096, 2048);
  void* small = heap.Alloc(8);
  EXPECT_EQ(HookRecord::calls, 1);
  EXPECT_EQ(HookRecord::heap, &heap);
  EXPECT_EQ(HookRecord::bytes, 4096u);
  void* big = heap.Alloc(10000);
  EXPECT_EQ(HookRecord::bytes, 10000u);
  void* again = heap.Alloc(8);  // served from the existing block: no growth
  EXPECT_EQ(HookRecord::calls, 2);

  NamedHeap quiet(u"quiet", NamedHeap::kNoGrowthHook, 4096, 2048);
  void* q = quiet.Alloc(8);
  EXPECT_EQ(HookRecord::calls, 2);
  EXPECT_EQ(SetNamedHeapGrowthHook(previous), &HookRecord::Hook);
  quiet.Free(q, 8);
  heap.Free(small, 8);
  heap.Free(big, 10000);
  heap.Free(again, 8);
}

#ifdef QUILLORY_POISONS_MEMORY
TEST(NamedHeapDeathTest, UseAfterFreeInsideAPoolIsReported) {
  NamedHeap heap(u"test", 0, 1024, 512);
  auto* keep = static_cast<volatile char*>(heap.Alloc(64));
  auto* p = static_cast<volatile char*>(heap.Alloc(64));
  heap.Free(const_cast<char*>(p), 64);
  EXPECT_DEATH(p[10] = 'x', "use-after-poison");
  // Past the requested size inside the rounded piece is poisoned too.
  auto* odd = static_cast<volatile char*>(heap.Alloc(12));
  EXPECT_DEATH(odd[13] = 'x', "AddressSanitizer");
  keep[0] = 'k';
}
#endif

}  // namespace
