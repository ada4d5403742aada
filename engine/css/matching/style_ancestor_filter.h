// A Bloom filter of the tag, id and class names of an element's ancestors.
// A descendant or child selector needs its ancestors' names: when one of
// them is surely missing, the selector is skipped without walking up.
#pragma once

#include <cstdint>
#include <string_view>

struct Run;

class StyleAncestorFilter {
 public:
  // Adds the element's tag, id and class names (ASCII case ignored).
  void AddElement(const Run& element);
  void Add(std::uint32_t hash);
  // False when some hash is surely not in the filter.
  bool MayContainAll(const std::uint32_t* hashes, int count) const;

  static std::uint32_t TagHash(int tag);
  static std::uint32_t IdHash(std::u16string_view id);
  static std::uint32_t ClassHash(std::u16string_view name);

 private:
  static constexpr int kBits = 512;
  std::uint64_t bits_[kBits / 64] = {};
};
