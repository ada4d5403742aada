/*
 * Tests the hash table along with string interning and the byte helpers. The table tests cover key
 * 0, growth, both ways Remove repairs a table, and a long random run compared with std::set. The
 * remaining tests check that equal text interns to one pointer and that the hash and memory
 * helpers give fixed results at their edges.
 */
#include "foundation/memory/hashed_collection.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/crypto/hash_bytes.h"
#include "foundation/strings/compact_string.h"
#include "foundation/strings/string_ids.h"

namespace {

TEST(HashedCollectionTest, MapHoldsZeroKeyApartAndYieldsItFirst) {
  HashedCollection map(HashedCollection::kMap);
  map.SetValue(0, 11);
  map.SetValue(5, 55);
  map.SetValue(9, 99);
  EXPECT_EQ(map.GetCount(), 2);  // key 0 is not counted
  EXPECT_TRUE(map.Contains(0));
  EXPECT_EQ(map.Get(5), 55u);
  EXPECT_EQ(map.GetOr(7, 1234), 1234u);

  int cursor = 0;
  HashedCollection::Key key;
  HashedCollection::Value value;
  ASSERT_TRUE(map.Next(cursor, &key, &value));
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(value, 11u);
  // Slot order depends on the hash and the capacity, so the other pairs are collected into a
  // sorted map before comparing.
  std::map<HashedCollection::Key, HashedCollection::Value> rest;
  while (map.Next(cursor, &key, &value)) rest[key] = value;
  EXPECT_EQ(rest, (std::map<HashedCollection::Key, HashedCollection::Value>{{5, 55}, {9, 99}}));

  map.Remove(0);
  EXPECT_FALSE(map.Contains(0));
  // A sentinel value shows that a failed Lookup leaves its output alone.
  HashedCollection::Value untouched = 7;
  EXPECT_FALSE(map.Lookup(0, &untouched));
  EXPECT_EQ(untouched, 7u);
  map.Clear();
  EXPECT_EQ(map.Capacity(), 0);
}

TEST(HashedCollectionTest, StaysThreeQuartersFullAndFindsEveryKey) {
  HashedCollection set(HashedCollection::kSet);
  // Multiples of 4096 have their low 12 bits clear. Masked directly, all of them would land on
  // index 0 at every capacity reached here, so this run depends on the mixing in HomeIndex.
  for (HashedCollection::Key k = 1; k <= 1000; ++k) set.Insert(k * 4096);
  EXPECT_EQ(set.GetCount(), 1000);
  // The capacity ends at 2048, because 1024 allows only 768 keys: 4000 <= 6144.
  EXPECT_LE(4 * set.GetCount(), 3 * set.Capacity());
  for (HashedCollection::Key k = 1; k <= 1000; ++k) ASSERT_TRUE(set.Contains(k * 4096)) << k;
  EXPECT_FALSE(set.Contains(4096 * 1001));
  EXPECT_EQ(set.Insert(0), nullptr);  // held apart, not counted
  EXPECT_TRUE(set.Contains(0));
  EXPECT_EQ(set.GetCount(), 1000);
  set.Clear();
}

TEST(HashedCollectionTest, RemoveHalvesLargeSparseTablesElseClosesTheGap) {
  HashedCollection set(HashedCollection::kSet);
  for (HashedCollection::Key k = 1; k <= 7; ++k) set.Insert(k);
  // The seventh key doubles the table from 8, as 3 * 8 is less than 4 * 7.
  ASSERT_EQ(set.Capacity(), 16);
  set.Remove(7);  // 6 left: the gap is closed
  EXPECT_EQ(set.Capacity(), 16);
  set.Remove(6);  // 5 left: 3 * 5 < 16
  EXPECT_EQ(set.Capacity(), 8);

  // At capacity 8 removals close the gap; every remaining key is still found.
  set.Remove(2);
  // Tables of 10 slots or fewer never shrink, so this removal has to take the path that closes the
  // gap.
  EXPECT_EQ(set.Capacity(), 8);
  for (HashedCollection::Key k : {1, 3, 4, 5}) EXPECT_TRUE(set.Contains(k)) << k;
  EXPECT_FALSE(set.Contains(2));
  set.Clear();
}

TEST(HashedCollectionTest, RandomInsertsAndRemovesMatchAReferenceSet) {
  HashedCollection set(HashedCollection::kSet);
  std::set<HashedCollection::Key> reference;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Keys run from 1 to 300, which avoids key 0 and makes repeated inserts and removals of absent
    // keys common. Bit 8 of the seed picks the operation, while the key comes from bits 16 and up.
    const HashedCollection::Key key = 1 + (seed >> 16) % 300;
    if (seed & 0x100) {
      set.Insert(key);
      reference.insert(key);
    } else {
      set.Remove(key);
      reference.erase(key);
    }
  }
  EXPECT_EQ(set.GetCount(), static_cast<int>(reference.size()));
  for (HashedCollection::Key k = 1; k <= 300; ++k) ASSERT_EQ(set.Contains(k), reference.count(k) == 1) << k;
  set.Clear();
}

TEST(StringIDTest, InterningGivesOneStaticFormPointerPerText) {
  const char16_t* a = InternStringID(u"font-weight");
  // A separate array with the same text has its own address, so equal results below show that the
  // text was compared, not the pointer.
  char16_t other[] = u"font-weight";
  const char16_t* b = InternStringID(other);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, other);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(a)[-1], 0);
  EXPECT_NE(InternStringID(u"font-style"), a);
  EXPECT_EQ(InternStringID(nullptr), nullptr);

  CompactString owned;
  owned.FromText(u"font-weight");
  EXPECT_EQ(InternCompactString(owned), a);
  CompactString asIdentifier;
  asIdentifier.Attach(a);
  EXPECT_FALSE(asIdentifier.IsOwned());
}

TEST(HashBytesTest, ModesDifferAndModeZeroStaysInRange) {
  const char bytes[] = "the quick brown fox jumps over the lazy dog";
  EXPECT_NE(HashBytes(bytes, sizeof bytes - 1, 0), HashBytes(bytes, sizeof bytes - 1, 1));
  // Worked out: 116 * 1024 + 104 * 32 + 101 = 122213.
  EXPECT_EQ(HashBytes(bytes, 3, 1), ((std::uint32_t{'t'} << 10) + (std::uint32_t{'h'} << 5) + 'e'));
  EXPECT_EQ(HashBytes(bytes, 3, 0x100), HashBytes(bytes, 3, 0));  // only the low byte selects
  unsigned char high[64];
  for (int i = 0; i < 64; ++i) high[i] = static_cast<unsigned char>(255 - i);
  // The loop starts at length 0, so the empty input is held to the same limit.
  for (std::uint32_t n = 0; n <= 64; ++n) EXPECT_LT(HashBytes(high, n, 0), 516595003u);
}

TEST(HashBytesTest, SmallHelpers) {
  EXPECT_EQ(CeilLog2(0), 0);
  EXPECT_EQ(CeilLog2(1), 0);
  EXPECT_EQ(CeilLog2(2), 1);
  // 5 lies between 4 and 8, so the result rounds up to 3.
  EXPECT_EQ(CeilLog2(5), 3);
  EXPECT_EQ(CeilLog2(1024), 10);
  EXPECT_EQ(CompareBytes("ab", "ac", 2), -1);
  EXPECT_EQ(CompareBytes("b", "a", 1), 1);
  EXPECT_EQ(CompareBytes(nullptr, nullptr, 0), 0);
  char buffer[4] = {'x', 'y', 'z', 0};
  MoveBytes(nullptr, nullptr, 0);
  FillBytes(buffer, '-', 2);
  EXPECT_STREQ(buffer, "--z");
  void* copy = DuplicateBytes(buffer, 4);
  EXPECT_STREQ(static_cast<char*>(copy), "--z");
  // The duplicate belongs to the caller and is released with std::free.
  std::free(copy);
  EXPECT_EQ(MinInt(-3, 2), -3);
  EXPECT_EQ(MaxInt(-3, 2), 2);
  const std::uint32_t t = TickCount60();
  EXPECT_GE(TickCount60() - t, 0u);
}

}  // namespace
