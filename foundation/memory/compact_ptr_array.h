// CompactPtrArray: a pointer array that costs two words while it holds at most
// one item; from two items on, the items live in a heap block that starts with
// its capacity.
#pragma once

#include <cstdint>

static_assert(sizeof(std::intptr_t) == sizeof(void*));

class CompactPtrArray {
 public:
  CompactPtrArray() = default;
  ~CompactPtrArray() { Free(); }
  CompactPtrArray(const CompactPtrArray&) = delete;
  CompactPtrArray& operator=(const CompactPtrArray&) = delete;

  int GetCount() const { return count_; }
  void SetCount(int n);
  void Add(void* item);
  // The last item; the array shrinks by one.
  void* Pop();
  // No bounds checks.
  void* GetAt(int index) const { return count_ <= 1 ? slot_ : Items()[index]; }
  void SetAt(int index, void* item) { (count_ <= 1 ? slot_ : Items()[index]) = item; }
  void* First() const { return GetAt(0); }
  void* Last() const { return GetAt(count_ - 1); }
  void* LastOrNull() const { return count_ == 0 ? nullptr : Last(); }
  int IndexOf(const void* item) const;
  // False when cursor is at or past the end; otherwise the item at cursor,
  // and cursor moves on.
  bool Next(int& cursor, void** item) const;
  // Frees the block (the array is then dead).
  void Free();
  // Items the block holds; 1 while the array is inline.
  int Capacity() const;

 private:
  // The block is words: the capacity, then the items.
  std::intptr_t* GetBlock() const { return static_cast<std::intptr_t*>(slot_); }
  void** Items() const { return reinterpret_cast<void**>(GetBlock() + 1); }
  static std::intptr_t* Reallocate(std::intptr_t* block, int capacity);

  int count_ = 0;
  void* slot_ = nullptr;
};
