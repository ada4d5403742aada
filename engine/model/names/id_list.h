// Id lists: arrays of 32-bit words ended by -1, in the "_Utility_TagItem"
// pool. Lists used as growable sets or stacks mark free words with -2.
#pragma once

constexpr int kIdListEnd = -1;
constexpr int kIdListFree = -2;

// True when the id occurs before the end; -1 always matches the end.
bool IdListContains(int id, const int* list);
// The word holding the id, or null.
int* IdListFind(int id, int* list);
// Sets every word before the end to value; returns the end word.
int* IdListFill(int* list, int value);
// The list becomes its words, count copies of value, then the end; the old
// array is freed. 0 (and the list unchanged) when memory runs out.
int IdListGrow(int*& list, int count, int value);
// The first free word; when there is none the list (made when missing) grows
// by count free words first. Null when memory runs out.
int* IdListTakeFreeSlot(int*& list, int count);
// Reverses the words from begin up to end (null: up to the end marker).
void WordArrayReverse(int* begin, int* end);

// The parser's stack of ids.
struct IntStack {
  int* begin = nullptr;
  int* end = nullptr;  // the end marker
  int* top = nullptr;
  int growth = 8;

  // 1, or 0 when the stack cannot grow.
  int Push(int word);
};
