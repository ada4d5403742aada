/*
 * Hashes names into a fixed set of buckets whose chains are links between indexes in one node
 * vector. Hash picks the bucket and Find walks its chain with Same; both must fold characters
 * alike, or equal names would fall into different buckets. Folding uses a 256-entry table for low
 * characters and asks _totlower for the rest.
 */
#include "engine/model/names/name_id_map.h"

#include <algorithm>
#include <array>

#include "platform/base/strings/chartype.h"

namespace {

const std::array<char16_t, 256>& LowerTable() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = _totlower(static_cast<char16_t>(c));
    return t;
  }();
  return table;
}

char16_t FoldWith(const std::array<char16_t, 256>& lower, char16_t ch) { return ch < 256 ? lower[ch] : _totlower(ch); }

}  // namespace

NameIdMap::NameIdMap(int buckets, bool ignoreCase) : ignoreCase_(ignoreCase), heads_(buckets, -1) {}

int NameIdMap::BucketsFor(int names) {
  // For 324 names, 324 * 12 = 3888 lies between 2290 and 4090, so 409 is chosen; above 6599 names
  // the last prime is used and chains grow longer.
  static constexpr int kPrimes[] = {17, 29, 71, 113, 229, 409, 809, 1583, 3079, 7919};
  for (int prime : kPrimes)
    if (prime * 10 > names * 12) return prime;
  return kPrimes[std::size(kPrimes) - 1];
}

char16_t NameIdMap::Fold(char16_t ch) { return FoldWith(LowerTable(), ch); }

// The fold table is taken once per name, not once per character.
unsigned NameIdMap::Hash(const char16_t* name) const {
  unsigned hash = 0;
  if (!ignoreCase_) {
    for (; *name; ++name) hash = hash * 33 + *name;
    return hash;
  }
  const auto& lower = LowerTable();
  for (; *name; ++name) hash = hash * 33 + FoldWith(lower, *name);
  return hash;
}

bool NameIdMap::Same(const char16_t* a, const char16_t* b) const {
  if (!ignoreCase_) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
  }
  const auto& lower = LowerTable();
  while (*a && FoldWith(lower, *a) == FoldWith(lower, *b)) ++a, ++b;
  return FoldWith(lower, *a) == FoldWith(lower, *b);
}

int NameIdMap::Find(const char16_t* name) const {
  if (!name) return 0;
  for (int i = heads_[Hash(name) % heads_.size()]; i >= 0; i = nodes_[i].next)
    if (Same(nodes_[i].name, name)) return nodes_[i].id;
  return 0;
}

void NameIdMap::Add(const char16_t* name, int id) {
  int& head = heads_[Hash(name) % heads_.size()];
  // New nodes go to the front of their chain, so when a name is added twice the later id is found.
  nodes_.push_back({name, id, head});
  head = static_cast<int>(nodes_.size()) - 1;
}

void NameIdMap::Clear() {
  std::fill(heads_.begin(), heads_.end(), -1);
  nodes_.clear();
}
