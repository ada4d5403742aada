// A set of property ids, one bit each: what a style's declarations name, or
// which declarations can give a property.
#pragma once

#include <cstdint>

#include "engine/model/history/style_tables.h"

class StylePropertyMask {
 public:
  static_assert(STYLE_PROP_COUNT <= 128, "the mask holds ids 0 to 127");

  // Ids outside the table are not kept: a mask cannot rule them out.
  static bool Holds(int propertyId) { return propertyId >= 0 && propertyId < STYLE_PROP_COUNT; }

  void Add(int propertyId) {
    if (Holds(propertyId)) words_[propertyId >> 6] |= std::uint64_t{1} << (propertyId & 63);
  }
  void Add(const StylePropertyMask& other) {
    words_[0] |= other.words_[0];
    words_[1] |= other.words_[1];
  }
  bool Intersects(const StylePropertyMask& other) const {
    return ((words_[0] & other.words_[0]) | (words_[1] & other.words_[1])) != 0;
  }

 private:
  std::uint64_t words_[2] = {};
};

// What a lookup of one property needs, found at once: the ids of the
// declarations that can give it (the property and its shorthands), whether
// it inherits and its shorthands (see style_property_info.h).
struct StylePropertyFacts {
  StylePropertyMask givers;
  bool inherited = false;
  const int* shorthands = nullptr;
};

// The facts of every id the mask holds, by id; made on first use.
const StylePropertyFacts* StylePropertyFactsTable();

// Null for an id the mask does not hold. Inline: every property lookup of a
// style asks first.
inline const StylePropertyFacts* FindStylePropertyFacts(int propertyId) {
  static const StylePropertyFacts* const table = StylePropertyFactsTable();
  return StylePropertyMask::Holds(propertyId) ? table + propertyId : nullptr;
}
