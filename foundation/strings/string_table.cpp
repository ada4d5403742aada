/*
 * Keeps copies of texts in one heap and finds them through two maps, one by key and one by number.
 * Both Store methods copy the text first and touch their map only when that worked, so a failed
 * allocation leaves the earlier text in place. Replaced copies stay in the heap, so storing again
 * under one key makes the table grow.
 */
#include "foundation/strings/string_table.h"

#include <algorithm>

namespace {

constexpr DWORD kTextBlockSize = 65536;
constexpr DWORD kTextThreshold = 49152;
constexpr size_t kLongestNumericKey = 10;

}  // namespace

bool ParseNumericStringKey(std::u16string_view key, DWORD& id) {
  if (key.empty() || key.size() > kLongestNumericKey) return false;
  unsigned long long value = 0;
  for (char16_t c : key) {
    if (c < u'0' || c > u'9') return false;
    // Ten digits reach at most 9999999999, which 64 bits hold, so the range check can wait until
    // after the loop.
    value = value * 10 + (c - u'0');
  }
  if (value > 0xFFFFFFFFULL) return false;
  // id is written only on success. Leading zeros are accepted: "0070000" names the same text as
  // "70000".
  id = static_cast<DWORD>(value);
  return true;
}

StringTable::StringTable() : texts_(u"_Utility_StringTable", 0, kTextBlockSize, kTextThreshold) {}

const char16_t* StringTable::Copy(std::u16string_view text) {
  auto* copy = static_cast<char16_t*>(texts_.Alloc(static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))));
  if (!copy) return nullptr;
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = 0;
  return copy;
}

const char16_t* StringTable::FindKey(std::u16string_view key) const {
  const auto found = keys_.find(key);
  return found == keys_.end() ? nullptr : found->second;
}

const char16_t* StringTable::FindNumber(DWORD id) const {
  const auto found = numbers_.find(id);
  return found == numbers_.end() ? nullptr : found->second;
}

const char16_t* StringTable::StoreKey(std::u16string_view key, std::u16string_view text) {
  const char16_t* copy = Copy(text);
  if (!copy) return nullptr;
  // KeyHash lets the lookup take the view as it is; an owned key string is built only for a new
  // key.
  const auto found = keys_.find(key);
  if (found != keys_.end()) {
    found->second = copy;
  } else {
    keys_.emplace(std::u16string(key), copy);
  }
  return copy;
}

const char16_t* StringTable::StoreNumber(DWORD id, std::u16string_view text) {
  const char16_t* copy = Copy(text);
  if (copy) numbers_[id] = copy;
  return copy;
}
