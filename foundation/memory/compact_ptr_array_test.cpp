/*
 * Checks CompactPtrArray through its public calls: the switch between inline item and block in
 * both directions, then growth, search, shrinking and cursor iteration. The items are made-up
 * addresses that are compared and never dereferenced.
 */
#include "foundation/memory/compact_ptr_array.h"

#include <gtest/gtest.h>

namespace {

void* Item(int n) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(n * 8)); }

TEST(CompactPtrArrayTest, OneItemStaysInlineTwoMakeABlock) {
  CompactPtrArray array;
  array.Add(Item(1));
  EXPECT_EQ(array.GetCount(), 1);
  EXPECT_EQ(array.Capacity(), 1);
  EXPECT_EQ(array.First(), Item(1));

  array.Add(Item(2));
  EXPECT_EQ(array.Capacity(), 7);  // 2 + 2/4 + 5
  EXPECT_EQ(array.Last(), Item(2));

  EXPECT_EQ(array.Pop(), Item(2));
  EXPECT_EQ(array.GetCount(), 1);
  EXPECT_EQ(array.Capacity(), 1);  // block freed, item moved inline
  EXPECT_EQ(array.GetAt(0), Item(1));
  EXPECT_EQ(array.Pop(), Item(1));
  EXPECT_EQ(array.LastOrNull(), nullptr);
}

TEST(CompactPtrArrayTest, GrowsShrinksAndKeepsOrder) {
  CompactPtrArray array;
  // Capacity goes 1, 7, 15, 25, 37, 52: each step is taken when n first exceeds the old capacity,
  // the last at n = 38 with 38 + 9 + 5.
  for (int i = 1; i <= 40; ++i) array.Add(Item(i));
  EXPECT_GE(array.Capacity(), 40);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(array.GetAt(i), Item(i + 1));
  EXPECT_EQ(array.IndexOf(Item(17)), 16);
  EXPECT_EQ(array.IndexOf(Item(99)), -1);

  array.SetCount(4);
  EXPECT_EQ(array.Capacity(), 4);  // 4 + 2 + 3 < old capacity: shrunk to fit
  int cursor = 0;
  void* item;
  int seen = 0;
  while (array.Next(cursor, &item)) EXPECT_EQ(item, Item(++seen));
  EXPECT_EQ(seen, 4);
  array.Free();
}

}  // namespace
