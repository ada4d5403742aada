/*
 * Checks the pair tables and id lists on small hand-built arrays whose results can be worked out
 * by eye. Local arrays serve where nothing is freed; tables and lists that grow, and copies, live
 * in pool memory and go back with PoolFree, because growth frees the array it replaces. LiveKeys
 * and Words turn a table or list into a vector, so a whole result is compared at once.
 */
#include "engine/model/names/pair_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/names/id_list.h"

namespace {

std::vector<INT_PTR> LiveKeys(PairEntry* table) {
  std::vector<INT_PTR> keys;
  for (PairEntry* cursor = table; PairEntry* pair = PairTableNext(cursor);) keys.push_back(pair->key);
  return keys;
}

std::vector<int> Words(const int* list) {
  std::vector<int> words;
  for (; *list != kIdListEnd; ++list) words.push_back(*list);
  // The end marker is appended so that expectations also show where the list stops.
  words.push_back(kIdListEnd);
  return words;
}

TEST(PairTableTest, ScanSkipsFreeSlotsAndInlineBlocks) {
  PairEntry holes[] = {{5, 7}, {kPairFree, -1}, {9, 1}, {kPairEnd, 0}};
  EXPECT_EQ(LiveKeys(holes), (std::vector<INT_PTR>{5, 9}));
  EXPECT_EQ(PairTableCount(holes), 2);
  EXPECT_EQ(PairTableFind(kPairFree, holes), &holes[1]);
  EXPECT_EQ(PairTableFind(9, holes), &holes[2]);
  EXPECT_EQ(PairTableFind(4, holes), nullptr);

  PairEntry block[] = {{1, 1}, {kPairSkip, 2}, {3, 3}, {4, 4}, {6, 6}, {kPairEnd, 0}};
  // The skip covers keys 3 and 4, so the scan goes from 1 to 6 and a search for 3 fails though the
  // key is in the array.
  EXPECT_EQ(LiveKeys(block), (std::vector<INT_PTR>{1, 6}));
  EXPECT_EQ(PairTableFind(3, block), nullptr);
}

TEST(PairTableTest, ScanFollowsLinks) {
  PairEntry tail[] = {{8, 80}, {kPairEnd, 0}};
  // The entry after the link is out of reach; head needs no end marker because the scan ends in
  // tail.
  PairEntry head[] = {{2, 20}, {kPairLink, reinterpret_cast<INT_PTR>(tail)}, {99, 0}};
  EXPECT_EQ(LiveKeys(head), (std::vector<INT_PTR>{2, 8}));
  EXPECT_EQ(PairTableFind(8, head), &tail[0]);
  PairEntry* cursor = head;
  while (PairTableNext(cursor)) {
  }
  EXPECT_EQ(cursor, nullptr);
}

TEST(PairTableTest, CopyCompactsAndAddsFreeSlots) {
  PairEntry empty[] = {{kPairEnd, 0}};
  EXPECT_EQ(PairTableCopy(empty, 0), nullptr);
  EXPECT_EQ(PairTableCopy(nullptr, 0), nullptr);

  PairEntry holes[] = {{5, 7}, {kPairFree, -1}, {9, 1}, {kPairEnd, 0}};
  PairEntry* copy = PairTableCopy(holes, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy[0].key, 5);
  EXPECT_EQ(copy[1].key, 9);
  EXPECT_EQ(copy[2].key, kPairFree);
  EXPECT_EQ(copy[3].key, kPairFree);
  EXPECT_EQ(copy[4].key, kPairEnd);
  PoolFree(copy);
}

TEST(PairTableTest, TakeFreeSlotReusesHolesThenGrows) {
  PairEntry* table = nullptr;
  // A missing table becomes one free slot and an end marker.
  PairEntry* slot = PairTableTakeFreeSlot(table, 1);
  ASSERT_NE(slot, nullptr);
  *slot = {3, 30};
  // The single slot is taken, so the table is replaced by key 3, four free slots and the end;
  // second is index 1.
  PairEntry* second = PairTableTakeFreeSlot(table, 4);  // grows by four
  *second = {4, 40};
  EXPECT_EQ(LiveKeys(table), (std::vector<INT_PTR>{3, 4}));
  PairEntry* third = PairTableTakeFreeSlot(table, 4);
  EXPECT_EQ(third, second + 1);  // a hole left by the growth
  // Freeing index 0 makes it the first hole, so the slot returned is the table's own start.
  PairTableFind(3, table)->key = kPairFree;
  EXPECT_EQ(PairTableTakeFreeSlot(table, 4), table);
  PoolFree(table);
}

TEST(PairTableTest, SortIntoKeepsEqualPairsInOrder) {
  PairEntry source[] = {{3, 1}, {1, 2}, {kPairFree, 0}, {3, 3}, {2, 4}, {1, 5}, {kPairEnd, 0}};
  PairEntry target[7];
  auto byKey = [](void*, const PairEntry* a, const PairEntry* b) { return static_cast<int>(a->key - b->key); };
  PairTableSortInto(target, source, byKey, nullptr);
  const std::vector<std::pair<INT_PTR, INT_PTR>> expected = {{1, 2}, {1, 5}, {2, 4}, {3, 1}, {3, 3}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(target[i].key, expected[i].first) << i;
    EXPECT_EQ(target[i].value, expected[i].second) << i;
  }
  EXPECT_EQ(target[5].key, kPairEnd);
}

TEST(PairTableTest, SortedSearchInItsThreeModes) {
  PairEntry sorted[] = {{2, 20}, {4, 40}, {6, 60}, {8, 80}, {kPairEnd, 0}};
  int calls = 0;
  auto compare = [](void* user, const PairEntry* pair, INT_PTR key) {
    ++*static_cast<int*>(user);
    return static_cast<int>(pair->key - key);
  };
  EXPECT_EQ(SortedTableSearch(sorted, 6, -1, compare, &calls), &sorted[2]);
  // Keys 2, 4 and 6 are compared, the last being the match.
  EXPECT_EQ(calls, 3);
  calls = 0;
  EXPECT_EQ(SortedTableSearch(sorted, 5, -1, compare, &calls), nullptr);
  EXPECT_EQ(calls, 3);  // stops at the first larger key
  calls = 0;
  // With 4 pairs the halving looks at index 2, then at index 3, which holds key 8.
  EXPECT_EQ(SortedTableSearch(sorted, 8, 4, compare, &calls), &sorted[3]);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(SortedTableSearch(sorted, 2, 4, nullptr, nullptr), &sorted[0]);
  EXPECT_EQ(SortedTableSearch(sorted, 7, 4, nullptr, nullptr), nullptr);
  // A count of 0 leaves nothing to halve, so even a present key is not found.
  EXPECT_EQ(SortedTableSearch(sorted, 2, 0, nullptr, nullptr), nullptr);
}

TEST(IdListTest, ContainsFindFillReverse) {
  int list[] = {7, 3, 9, kIdListEnd};
  EXPECT_TRUE(IdListContains(3, list));
  EXPECT_FALSE(IdListContains(4, list));
  EXPECT_TRUE(IdListContains(kIdListEnd, list));
  EXPECT_EQ(IdListFind(9, list), &list[2]);
  WordArrayReverse(list, nullptr);
  EXPECT_EQ(Words(list), (std::vector<int>{9, 3, 7, -1}));
  // The end is exclusive, so only the first two words swap.
  WordArrayReverse(list, list + 2);
  EXPECT_EQ(Words(list), (std::vector<int>{3, 9, 7, -1}));
  EXPECT_EQ(IdListFill(list, 0), &list[3]);
  EXPECT_EQ(Words(list), (std::vector<int>{0, 0, 0, -1}));
}

TEST(IdListTest, GrowAndTakeFreeSlot) {
  int* list = PoolAlloc(2);
  list[0] = 3;
  list[1] = kIdListEnd;
  ASSERT_EQ(IdListGrow(list, 2, kIdListFree), 1);
  EXPECT_EQ(Words(list), (std::vector<int>{3, -2, -2, -1}));
  // IdListGrow left -2 at index 1, so no growth happens and list keeps its address.
  int* slot = IdListTakeFreeSlot(list, 4);
  EXPECT_EQ(slot, list + 1);
  PoolFree(list);

  int* missing = nullptr;
  int* made = IdListTakeFreeSlot(missing, 3);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, missing);
  EXPECT_EQ(Words(missing), (std::vector<int>{-2, -2, -2, -1}));
  PoolFree(missing);
}

TEST(IdListTest, IntStackKeepsOrderAcrossGrowth) {
  IntStack stack;
  stack.growth = 2;
  // With growth 2 the stack grows at pushes 1, 3, 5 and 7, ending with room for 8 words, so top
  // stops one short of end.
  for (int i = 1; i <= 7; ++i) ASSERT_EQ(stack.Push(i * 10), 1);
  EXPECT_EQ(stack.top - stack.begin, 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(stack.begin[i], (i + 1) * 10);
  EXPECT_EQ(*stack.end, kIdListEnd);
  PoolFree(stack.begin);
}

}  // namespace
