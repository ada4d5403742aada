/*
 * Scans, copies, sorts and searches key-value arrays whose negative marker keys steer the walk.
 * PairTableNext is the walk that counting, copying and sorting share, so links and skipped blocks
 * are flattened by all three; PairTableFind walks in the same way but can also stop at a marker.
 * Growth builds a compact copy and frees the old array, so pointers into the table must be fetched
 * again.
 */
#include "engine/model/names/pair_table.h"

#include <cstring>

#include "foundation/memory/program_heaps.h"

PairEntry* PairTableAlloc(int pairs) {
  if (pairs <= 0) return nullptr;
  return static_cast<PairEntry*>(TagItemHeap().AllocCounted(static_cast<DWORD>(pairs) * sizeof(PairEntry)));
}

int* PoolAlloc(int words) {
  if (words <= 0) return nullptr;
  return static_cast<int*>(TagItemHeap().AllocCounted(static_cast<DWORD>(words) * sizeof(int)));
}

void PoolFree(void* array) { TagItemHeap().FreeCounted(array); }

PairEntry* PairTableNext(PairEntry*& cursor) {
  while (cursor) {
    PairEntry* entry = cursor;
    switch (entry->key) {
      case kPairEnd: cursor = nullptr; return nullptr;
      case kPairFree: ++cursor; break;
      case kPairLink: cursor = reinterpret_cast<PairEntry*>(entry->value); break;
      // A skip of 2 at index 1 moves to index 4, past the marker and its two entries.
      case kPairSkip: cursor += 1 + entry->value; break;
      default: ++cursor; return entry;
    }
  }
  return nullptr;
}

PairEntry* PairTableFind(INT_PTR key, PairEntry* table) {
  for (PairEntry* entry = table; entry;) {
    // Comparing before the switch is what lets kPairFree be searched for; entries inside a skipped
    // block are not seen.
    if (entry->key == key) return entry;
    switch (entry->key) {
      case kPairEnd: return nullptr;
      case kPairLink: entry = reinterpret_cast<PairEntry*>(entry->value); break;
      case kPairSkip: entry += 1 + entry->value; break;
      default: ++entry;
    }
  }
  return nullptr;
}

int PairTableCount(const PairEntry* table) {
  int count = 0;
  for (PairEntry* cursor = const_cast<PairEntry*>(table); PairTableNext(cursor);) ++count;
  return count;
}

PairEntry* PairTableCopy(const PairEntry* table, int freeSlots) {
  const int live = PairTableCount(table);
  if (live + freeSlots <= 0) return nullptr;
  // One slot more than the pairs and free slots, for the end marker.
  PairEntry* copy = PairTableAlloc(live + freeSlots + 1);
  if (!copy) return nullptr;
  PairEntry* out = copy;
  for (PairEntry* cursor = const_cast<PairEntry*>(table); PairEntry* pair = PairTableNext(cursor);) *out++ = *pair;
  for (int i = 0; i < freeSlots; ++i) *out++ = {kPairFree, 0};
  *out = {kPairEnd, 0};
  return copy;
}

PairEntry* PairTableTakeFreeSlot(PairEntry*& table, int freeSlots) {
  if (PairEntry* slot = PairTableFind(kPairFree, table)) return slot;
  if (freeSlots <= 0) return nullptr;
  const int live = PairTableCount(table);
  PairEntry* copy = PairTableCopy(table, freeSlots);
  if (!copy) return nullptr;
  PoolFree(table);
  table = copy;
  // Live pairs come first in the copy, so the first new free slot is at index live.
  return copy + live;
}

void PairTableSortInto(PairEntry* target, PairEntry* cursor, PairCompare compare, void* user) {
  int count = 0;
  while (PairEntry* pair = PairTableNext(cursor)) {
    // Upper bound: the first existing pair that sorts after the new one.
    int low = 0, high = count;
    while (low < high) {
      const int mid = (low + high) / 2;
      // Only a strictly greater pair lowers high, so an equal newcomer lands after those already
      // there.
      if (compare(user, &target[mid], pair) > 0)
        high = mid;
      else
        low = mid + 1;
    }
    std::memmove(&target[low + 1], &target[low], static_cast<size_t>(count - low) * sizeof(PairEntry));
    target[low] = *pair;
    ++count;
  }
  target[count] = {kPairEnd, 0};
}

PairEntry* SortedTableSearch(PairEntry* pairs, INT_PTR key, int count, PairKeyCompare compare, void* user) {
  if (!pairs) return nullptr;
  if (count < 0) {
    // This mode calls compare even when user is null.
    for (PairEntry* pair = pairs; pair->key != kPairEnd; ++pair) {
      const int c = compare(user, pair, key);
      if (c == 0) return pair;
      if (c > 0) return nullptr;
    }
    return nullptr;
  }
  int low = 0, high = count;
  while (low < high) {
    const int mid = (low + high) / 2;
    // Without user the keys themselves are compared. For 2 among 2, 4, 6, 8 the middle goes from
    // index 2 to 1 to 0.
    const int c = user ? compare(user, &pairs[mid], key) : (pairs[mid].key < key ? -1 : (pairs[mid].key > key ? 1 : 0));
    if (c == 0) return &pairs[mid];
    if (c < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return nullptr;
}
