// Pair tables: flat arrays of {key, value} words scanned to an end marker,
// with holes left by removals and growth by copying. They live in the
// "_Utility_TagItem" pool, allocated with their size stored so that they can
// be freed without it.
#pragma once

#include "platform/base/system/windef.h"

// Words are pointer-sized so that a link entry can hold the address of the
// table where the scan continues.
struct PairEntry {
  INT_PTR key;
  INT_PTR value;
};

// Marker keys; keys at or above 0 are live entries.
constexpr INT_PTR kPairEnd = -1;
constexpr INT_PTR kPairFree = -2;
constexpr INT_PTR kPairLink = -3;  // value: the table where the scan continues
constexpr INT_PTR kPairSkip = -4;  // value n: the n entries that follow are skipped

PairEntry* PairTableAlloc(int pairs);
int* PoolAlloc(int words);
// Frees a pair table or id list; null is ignored.
void PoolFree(void* array);

// The next live pair, or null with the cursor set to null at the end.
PairEntry* PairTableNext(PairEntry*& cursor);
// Key kPairFree finds the first free slot.
PairEntry* PairTableFind(INT_PTR key, PairEntry* table);
int PairTableCount(const PairEntry* table);
// A new flat table: the live pairs in scan order, then freeSlots free slots,
// then the end. Null when it would hold nothing or memory runs out.
PairEntry* PairTableCopy(const PairEntry* table, int freeSlots);
// A free slot of the table; a table without one is replaced by a copy with
// freeSlots free slots. Null when memory runs out (the table is unchanged).
PairEntry* PairTableTakeFreeSlot(PairEntry*& table, int freeSlots);

// (user, existing pair, new pair) -> negative, 0 or positive.
using PairCompare = int (*)(void* user, const PairEntry* existing, const PairEntry* added);
// Inserts the pairs the cursor yields into target in comparison order (equal
// pairs keep their order) and ends target; target must hold them all.
void PairTableSortInto(PairEntry* target, PairEntry* cursor, PairCompare compare, void* user);

// (user, pair, key) -> negative, 0 or positive.
using PairKeyCompare = int (*)(void* user, const PairEntry* pair, INT_PTR key);
// Over pairs sorted by key. count < 0: linear scan to the end marker,
// stopping at the first pair that compares 0 (found) or positive (absent).
// count >= 0 with user: binary search with the comparison. count > 0 without
// user: binary search on the keys as integers.
PairEntry* SortedTableSearch(PairEntry* pairs, INT_PTR key, int count, PairKeyCompare compare, void* user);
