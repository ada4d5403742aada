/*
 * Searches, fills, grows and reverses int arrays whose length is known only from their end marker,
 * and builds a growable stack on them. Growth copies into a new pool array and frees the old one,
 * so pointers into a list do not survive it; Push and IdListTakeFreeSlot carry an index across
 * instead.
 */
#include "engine/model/names/id_list.h"

#include <algorithm>
#include <cstring>

#include "engine/model/names/pair_table.h"

namespace {

int* EndOf(int* list) {
  while (*list != kIdListEnd) ++list;
  return list;
}

}  // namespace

bool IdListContains(int id, const int* list) { return IdListFind(id, const_cast<int*>(list)) != nullptr; }

int* IdListFind(int id, int* list) {
  if (!list) return nullptr;
  for (;; ++list) {
    // Testing the id before the end marker lets a search for -1 return the end word.
    if (*list == id) return list;
    if (*list == kIdListEnd) return nullptr;
  }
}

int* IdListFill(int* list, int value) {
  for (; *list != kIdListEnd; ++list) *list = value;
  return list;
}

int IdListGrow(int*& list, int count, int value) {
  const int words = list ? static_cast<int>(EndOf(list) - list) : 0;
  int* grown = PoolAlloc(words + std::max(count, 0) + 1);
  if (!grown) return 0;
  if (words) std::memcpy(grown, list, static_cast<size_t>(words) * sizeof(int));
  std::fill(grown + words, grown + words + std::max(count, 0), value);
  grown[words + std::max(count, 0)] = kIdListEnd;
  PoolFree(list);
  list = grown;
  return 1;
}

int* IdListTakeFreeSlot(int*& list, int count) {
  if (int* slot = IdListFind(kIdListFree, list)) return slot;
  const int words = list ? static_cast<int>(EndOf(list) - list) : 0;
  if (count <= 0 || !IdListGrow(list, count, kIdListFree)) return nullptr;
  return list + words;
}

void WordArrayReverse(int* begin, int* end) { std::reverse(begin, end ? end : EndOf(begin)); }

// The word must not be -1, which growth would take for the end of the list.
int IntStack::Push(int word) {
  if (top == end) {
    const auto index = begin ? top - begin : 0;
    if (!IdListGrow(begin, std::max(growth, 1), kIdListFree)) return 0;
    top = begin + index;
    end = EndOf(begin);
  }
  *top++ = word;
  return 1;
}
