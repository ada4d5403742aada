// RunTimeIdRegistry: ids for names met at run time, handed out in order of
// first registration from a base id. Names differing only in case share one
// id; the name is kept as first written. Ids are never reused while the
// program runs.
#pragma once

#include <vector>

#include "engine/model/names/name_id_map.h"

class RunTimeIdRegistry {
 public:
  explicit RunTimeIdRegistry(int baseId);
  ~RunTimeIdRegistry();
  RunTimeIdRegistry(const RunTimeIdRegistry&) = delete;
  RunTimeIdRegistry& operator=(const RunTimeIdRegistry&) = delete;

  // The name's id; when absent, a new id if add is set, else the default id
  // (0).
  int LookupOrAdd(const char16_t* name, bool add);
  // Null for ids outside the registered range.
  const char16_t* NameOf(int id) const;
  int Count() const { return static_cast<int>(names_.size()); }
  int BaseId() const { return baseId_; }
  // Empties the map and the names.
  void Reset();

 private:
  static constexpr int kBuckets = 601;
  static constexpr int kDefaultId = 0;

  NameIdMap map_;
  std::vector<char16_t*> names_;
  int baseId_;
};
