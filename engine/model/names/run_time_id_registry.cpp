/*
 * Ids count up from the base, and the vector and the map grow together, so an id minus the base is
 * the index of its name.
 */
#include "engine/model/names/run_time_id_registry.h"

#include <cstdlib>
#include <cstring>

RunTimeIdRegistry::RunTimeIdRegistry(int baseId) : map_(kBuckets, true), baseId_(baseId) {}

RunTimeIdRegistry::~RunTimeIdRegistry() { Reset(); }

int RunTimeIdRegistry::LookupOrAdd(const char16_t* name, bool add) {
  if (!name) return kDefaultId;
  if (int id = map_.Find(name)) return id;
  if (!add) return kDefaultId;
  std::size_t length = 0;
  while (name[length]) ++length;
  auto* copy = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
  std::memcpy(copy, name, (length + 1) * sizeof(char16_t));
  // Taken before the push: with base 1000 and two names held the new id is 1002, which NameOf
  // turns back into index 2.
  const int id = baseId_ + Count();
  names_.push_back(copy);
  map_.Add(copy, id);
  return id;
}

const char16_t* RunTimeIdRegistry::NameOf(int id) const {
  const int index = id - baseId_;
  return index >= 0 && index < Count() ? names_[index] : nullptr;
}

void RunTimeIdRegistry::Reset() {
  map_.Clear();
  for (char16_t* name : names_) std::free(name);
  names_.clear();
}
