#include "foundation/memory/pool_block_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "foundation/memory/named_heap.h"

namespace {

std::uintptr_t RegionOf(const void* block) { return reinterpret_cast<std::uintptr_t>(block) & ~(kPoolRegionBytes - 1); }

TEST(PoolBlockSourceTest, StandardBlocksAreCutFromRegionsAndGoBack) {
  const PoolBlockSourceState before = GetPoolBlockSourceState();
  // More blocks than one region holds.
  std::vector<void*> blocks;
  for (int i = 0; i < 40; ++i) {
    void* block = AllocatePoolBlock(kPoolBlockBytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kPoolBlockBytes, 0u);
    std::memset(block, i, kPoolBlockBytes);  // every byte is the caller's
    blocks.push_back(block);
  }
  std::set<std::uintptr_t> regions;
  for (void* block : blocks) regions.insert(RegionOf(block));
  EXPECT_GE(regions.size(), 2u);
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[kPoolBlockBytes - 1], i);

  PoolBlockSourceState during = GetPoolBlockSourceState();
  EXPECT_EQ(during.blocksInUse, before.blocksInUse + 40);

  for (void* block : blocks) ReleasePoolBlock(block);
  const PoolBlockSourceState after = GetPoolBlockSourceState();
  EXPECT_EQ(after.blocksInUse, before.blocksInUse);
  // One emptied region waits for the next growth; the others went back.
  EXPECT_EQ(after.emptyRegions, 1);
  EXPECT_LE(after.regions, before.regions + 1);

  // The kept region serves again before a new one is mapped.
  void* again = AllocatePoolBlock(kPoolBlockBytes);
  ASSERT_NE(again, nullptr);
  EXPECT_LE(GetPoolBlockSourceState().regions, after.regions);
  ReleasePoolBlock(again);
}

TEST(PoolBlockSourceTest, OtherSizesComeFromTheCHeap) {
  const PoolBlockSourceState before = GetPoolBlockSourceState();
  for (std::size_t bytes : {std::size_t{8}, kPoolBlockBytes - 8, kPoolBlockBytes + 8, kPoolRegionBytes}) {
    void* memory = AllocatePoolBlock(bytes);
    ASSERT_NE(memory, nullptr);
    std::memset(memory, 0x5A, bytes);
    EXPECT_EQ(GetPoolBlockSourceState().blocksInUse, before.blocksInUse) << bytes;
    ReleasePoolBlock(memory);
  }
  ReleasePoolBlock(nullptr);
  EXPECT_EQ(GetPoolBlockSourceState().blocksInUse, before.blocksInUse);
}

TEST(PoolBlockSourceTest, PoolsOfTheStandardSizeTakeTheirBlocksHere) {
  const PoolBlockSourceState before = GetPoolBlockSourceState();
  {
    NamedHeap heap(u"test", 0, kPoolBlockBytes, kPoolBlockBytes);
    // No two of these fit one block.
    for (int i = 0; i < 3; ++i) ASSERT_NE(heap.Alloc(40000), nullptr);
    EXPECT_EQ(heap.BlockCount(), 3);
    EXPECT_EQ(GetPoolBlockSourceState().blocksInUse, before.blocksInUse + 3);
    // A piece above the threshold has a block of its own size, from the C heap.
    void* large = heap.Alloc(kPoolBlockBytes * 2);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(GetPoolBlockSourceState().blocksInUse, before.blocksInUse + 3);
    EXPECT_EQ(heap.Free(large, kPoolBlockBytes * 2), 1);
  }
  EXPECT_EQ(GetPoolBlockSourceState().blocksInUse, before.blocksInUse);
}

}  // namespace
