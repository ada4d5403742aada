// One table of user-interface texts: texts by key and by number. Every text
// is a NUL-ended copy owned by the table and never moved or freed before the
// table goes, so lookups hand out pointers without copying; storing under an
// existing key or number leaves the earlier copy valid.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/memory/named_heap.h"
#include "platform/base/system/windef.h"

// A key of 1 to 10 digits whose value fits 32 bits names a numbered text.
bool ParseNumericStringKey(std::u16string_view key, DWORD& id);

class StringTable {
 public:
  StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // Null when missing.
  const char16_t* FindKey(std::u16string_view key) const;
  const char16_t* FindNumber(DWORD id) const;
  // The stored copy; null only when no memory is left.
  const char16_t* StoreKey(std::u16string_view key, std::u16string_view text);
  const char16_t* StoreNumber(DWORD id, std::u16string_view text);

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view key) const { return std::hash<std::u16string_view>()(key); }
  };
  const char16_t* Copy(std::u16string_view text);

  NamedHeap texts_;
  std::unordered_map<std::u16string, const char16_t*, KeyHash, std::equal_to<>> keys_;
  std::unordered_map<DWORD, const char16_t*> numbers_;
};
