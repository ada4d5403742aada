/*
 * Turns attribute names into ids and ids into names by joining a fixed built-in part with a
 * registry that grows at run time. A name is sought in one of two hash maps, exact or
 * case-folding, and goes on to the registry when that map has no entry. The maps and the registry
 * are function-local statics, built on first use.
 */
#include "engine/model/names/attr_registry.h"

#include "engine/model/names/builtin_names.h"
#include "engine/model/names/name_id_map.h"
#include "engine/model/names/run_time_id_registry.h"

namespace {

// The name maps cover ABOVE (2) to Z-INDEX (325).
constexpr int kFirstMapped = ATTR_ABOVE;
constexpr int kLastMapped = ATTR_Z_INDEX;

struct BuiltInAttrMaps {
  NameIdMap exact{NameIdMap::BucketsFor(kLastMapped - kFirstMapped + 1), false};
  NameIdMap folded{NameIdMap::BucketsFor(kLastMapped - kFirstMapped + 1), true};
  BuiltInAttrMaps() {
    for (int id = kFirstMapped; id <= kLastMapped; ++id) {
      exact.Add(kBuiltInAttrNames[id], id);
      folded.Add(kBuiltInAttrNames[id], id);
    }
  }
};

const BuiltInAttrMaps& Maps() {
  static const BuiltInAttrMaps maps;
  return maps;
}

RunTimeIdRegistry& Registry() {
  static RunTimeIdRegistry registry(kFirstRunTimeAttrId);
  return registry;
}

}  // namespace

const char16_t* AttrIdToName(int id) {
  if (id >= 0 && id < kBuiltInAttrCount) return kBuiltInAttrNames[id];
  return Registry().NameOf(id);
}

void GetUpperCaseAttrName(CString& out, int id) {
  out = AttrIdToName(id);
  out.MakeUpper();
}

int AttrNameToId(const char16_t* name, bool caseSensitive, bool add) {
  if (!name) return INVALID_ATTR_ID;
  // Find gives 0 for a miss; mapped ids start at 2, so 0 cannot be a hit.
  if (int id = (caseSensitive ? Maps().exact : Maps().folded).Find(name)) return id;
  return Registry().LookupOrAdd(name, add);
}

void ResetAttrRegistry() { Registry().Reset(); }
