// ValueInternCache: the ids of texts interned lately into one value pool, by
// their text. A page uses the same tag names, attribute forms and values over
// and over; a text met again takes its reference here without being hashed
// and looked up in the pool. The cache holds a reference to every id it
// names, so that the id keeps its text; Clear gives them back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/model/runs/value_pool.h"

class ValueInternCache {
 public:
  explicit ValueInternCache(ValuePool& pool) : pool_(pool) {}
  ~ValueInternCache() { Clear(); }
  ValueInternCache(const ValueInternCache&) = delete;
  ValueInternCache& operator=(const ValueInternCache&) = delete;

  // As ValuePool::Intern: the text's id with one more reference for the
  // caller, or -1 when memory runs out.
  int Intern(std::u16string_view text);
  // Releases the cache's references.
  void Clear();

 private:
  struct Slot {
    std::u16string text;
    int id = kNoValue;
  };
  // Longer texts are seldom met again; they go to the pool directly.
  static constexpr size_t kLongestKept = 64;
  static constexpr size_t kSlotCount = 256;
  static size_t SlotOf(std::u16string_view text);

  ValuePool& pool_;
  std::vector<Slot> slots_;  // empty until the first text
};
