/*
 * Hashes tag, id and class names to 32 bits and sets two of the filter's 512 bits for each.
 * Selector names must go through the same hash functions as elements, or a name that is present
 * would be reported missing.
 */
#include "engine/css/matching/style_ancestor_filter.h"

#include "engine/css/matching/style_selector_match.h"
#include "engine/model/runs/run.h"

namespace {

std::uint32_t NameHash(char16_t kind, std::u16string_view name) {
  // The kind seeds the hash, so that an id and a class of the same name set different bits in
  // general.
  std::uint32_t hash = 2166136261u ^ kind;
  for (char16_t c : name) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    hash = (hash ^ c) * 16777619u;
  }
  return hash ^ (hash >> 15);
}

}  // namespace

std::uint32_t StyleAncestorFilter::TagHash(int tag) {
  const char16_t digits[2] = {static_cast<char16_t>(tag & 0xffff), static_cast<char16_t>(tag >> 16)};
  return NameHash(u'<', std::u16string_view(digits, 2));
}

std::uint32_t StyleAncestorFilter::IdHash(std::u16string_view id) { return NameHash(u'#', id); }

std::uint32_t StyleAncestorFilter::ClassHash(std::u16string_view name) { return NameHash(u'.', name); }

void StyleAncestorFilter::Add(std::uint32_t hash) {
  // The low nine bits and bits 16 to 24 give the two positions. Hash 0x00030041 sets bit 65, which
  // is bit 1 of word 1, and bit 3 of word 0.
  const std::uint32_t first = hash % kBits;
  const std::uint32_t second = (hash >> 16) % kBits;
  bits_[first / 64] |= 1ull << (first % 64);
  bits_[second / 64] |= 1ull << (second % 64);
}

// One clear bit proves a name missing; set bits may stem from other names. An empty list of hashes
// gives true.
bool StyleAncestorFilter::MayContainAll(const std::uint32_t* hashes, int count) const {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t first = hashes[i] % kBits;
    const std::uint32_t second = (hashes[i] >> 16) % kBits;
    if (!((bits_[first / 64] >> (first % 64)) & 1) || !((bits_[second / 64] >> (second % 64)) & 1)) return false;
  }
  return true;
}

void StyleAncestorFilter::AddElement(const Run& element) {
  Add(TagHash(GetMatchingTag(element)));
  if (const char16_t* id = GetElementIdText(element)) Add(IdHash(id));
  if (const char16_t* classText = GetElementClassText(element)) {
    ForEachClassName(classText, [this](std::u16string_view name) {
      Add(ClassHash(name));
      return true;
    });
  }
}
