/*
 * Puts a direct-mapped cache before the pool: a text of 1 to 64 characters has one possible slot,
 * and a newcomer evicts the text found there.
 */
#include "engine/model/runs/value_intern_cache.h"

#include <cstring>

namespace {

// memcmp reads many characters a step where the character comparison reads one.
bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

}  // namespace

size_t ValueInternCache::SlotOf(std::u16string_view text) {
  const size_t size = text.size();
  // Reads three characters, so text must not be empty. For "ab" the sum is 62 + 679 + 12838 + 98 =
  // 13677, giving slot 109.
  return (size * 31 + text[0] * 7 + text[size / 2] * 131 + text[size - 1]) % kSlotCount;
}

int ValueInternCache::Intern(std::u16string_view text) {
  if (text.empty() || text.size() > kLongestKept) return pool_.Intern(text);
  if (slots_.empty()) slots_.resize(kSlotCount);
  Slot& slot = slots_[SlotOf(text)];
  if (slot.id != kNoValue && SameText(slot.text, text)) return pool_.AddRefId(slot.id);
  if (slot.id != kNoValue) pool_.ReleaseId(slot.id);
  // Cleared before the pool is asked, so a failed Intern leaves no released id behind.
  slot.id = kNoValue;
  slot.text.assign(text);
  const int id = pool_.Intern(text);
  if (id != kNoValue) slot.id = pool_.AddRefId(id);
  return id;
}

void ValueInternCache::Clear() {
  for (Slot& slot : slots_) {
    if (slot.id != kNoValue) pool_.ReleaseId(slot.id);
    slot.id = kNoValue;
  }
}
