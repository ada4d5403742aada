/*
 * Resizes the array and converts slot_ between its two forms. Only count_ tells whether slot_ is
 * an item or a block, so SetCount works from the old count and stores the new one last; Pop reads
 * its item before shrinking, which may free the block.
 */
#include "foundation/memory/compact_ptr_array.h"

#include <cstddef>
#include <cstdlib>

std::intptr_t* CompactPtrArray::Reallocate(std::intptr_t* block, int capacity) {
  const std::size_t bytes = (1 + static_cast<std::size_t>(capacity)) * sizeof(std::intptr_t);
  block = static_cast<std::intptr_t*>(std::realloc(block, bytes));
  block[0] = capacity;
  return block;
}

int CompactPtrArray::Capacity() const { return count_ <= 1 ? 1 : static_cast<int>(GetBlock()[0]); }

void CompactPtrArray::SetCount(int n) {
  const int capacity = Capacity();
  if (n > capacity) {
    // Spare room saves later moves: at capacity 7, n = 8 gives 8 + 2 + 5 = 15.
    const int grown = n + n / 4 + 5;
    if (count_ >= 2) {
      slot_ = Reallocate(GetBlock(), grown);
    } else {
      void* inlineItem = slot_;
      slot_ = Reallocate(nullptr, grown);
      Items()[0] = inlineItem;
    }
  } else if (n > 1) {
    // At capacity 15, n = 8 keeps the block (8 + 4 + 3 is not below 15), while n = 7 gives 13 and
    // shrinks it to 7.
    if (n + n / 2 + 3 < capacity) slot_ = Reallocate(GetBlock(), n);
  } else if (count_ >= 2) {
    std::intptr_t* block = GetBlock();
    slot_ = Items()[0];
    std::free(block);
  }
  count_ = n;
}

void CompactPtrArray::Add(void* item) {
  const int at = count_;
  SetCount(count_ + 1);
  SetAt(at, item);
}

void* CompactPtrArray::Pop() {
  void* item = Last();
  SetCount(count_ - 1);
  return item;
}

int CompactPtrArray::IndexOf(const void* item) const {
  for (int i = 0; i < count_; ++i)
    if (GetAt(i) == item) return i;
  return -1;
}

bool CompactPtrArray::Next(int& cursor, void** item) const {
  if (cursor >= count_) return false;
  *item = GetAt(cursor++);
  return true;
}

void CompactPtrArray::Free() {
  if (count_ >= 2) std::free(GetBlock());
  count_ = 0;
  slot_ = nullptr;
}
