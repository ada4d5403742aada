/*
 * Turns tag names into ids and back from two sources: the built-in table, indexed by id and hashed
 * once exactly and once with case folded, and a run-time registry. A name is tried on a built-in
 * map first and goes to the registry when that gives 0, so asking TagNameToId for an id can add an
 * entry. The maps and the registry are built on first use.
 */
#include "engine/model/names/tag_registry.h"

#include "engine/model/documents/model_services.h"
#include "engine/model/names/builtin_names.h"
#include "engine/model/names/id_list.h"
#include "engine/model/names/name_id_map.h"
#include "engine/model/names/pair_table.h"
#include "engine/model/names/run_time_id_registry.h"

namespace {

struct BuiltInTagMaps {
  NameIdMap exact{NameIdMap::BucketsFor(kBuiltInTagCount - 1), false};
  NameIdMap folded{NameIdMap::BucketsFor(kBuiltInTagCount - 1), true};
  BuiltInTagMaps() {
    // Id 0 is left out because a lookup result of 0 means the name was not found.
    for (CORVEL_TAG_ID id = 1; id < kBuiltInTagCount; ++id) {
      exact.Add(kBuiltInTagNames[id], id);
      folded.Add(kBuiltInTagNames[id], id);
    }
  }
};

const BuiltInTagMaps& TagMaps() {
  static const BuiltInTagMaps maps;
  return maps;
}

RunTimeIdRegistry& TagIdRegistry() {
  static RunTimeIdRegistry registry(kFirstRunTimeTagId);
  return registry;
}

bool SameText(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) ++a, ++b;
  // The loop also stops where a ends, so the strings match only if b ends there too.
  return *a == *b;
}

bool StartsWithFoldedPrefix(const char16_t* text, const char16_t* lowerPrefix) {
  for (; *lowerPrefix; ++text, ++lowerPrefix)
    if (!*text || NameIdMap::Fold(*text) != *lowerPrefix) return false;
  return true;
}

// Template and instance tags count only when written exactly as built in.
CORVEL_TAG_ID BuiltInId(const NameIdMap& map, const char16_t* name) {
  const CORVEL_TAG_ID id = map.Find(name);
  // This bites on the folded map: qvtemplate:if finds QVTemplate:If there but is refused, and
  // TagNameToId then registers it under a run-time id.
  if ((IsTemplateTagId(id) || IsInstanceTagId(id)) && !SameText(name, kBuiltInTagNames[id])) return 0;
  return id;
}

}  // namespace

const char16_t* TagIdToName(CORVEL_TAG_ID id) {
  if (id >= 0 && id < kBuiltInTagCount) return kBuiltInTagNames[id];
  return TagIdRegistry().NameOf(id);
}

CORVEL_TAG_ID TagNameToId(const char16_t* name, bool caseSensitive) {
  if (!name) return INVALID_TAG_ID;
  // The flag only picks the built-in map. The registry ignores case either way, so MYWIDGET asked
  // for exactly still finds a registered MyWidget.
  if (CORVEL_TAG_ID id = BuiltInId(caseSensitive ? TagMaps().exact : TagMaps().folded, name)) return id;
  return TagIdRegistry().LookupOrAdd(name, true);
}

const char16_t* TagIdToWriteName(CORVEL_TAG_ID id) {
  switch (id) {
    case TAG_PSEUDO_CUSTOMOBJ: return u"qv:custom";
    case TAG_PSEUDO_LIBITEM: return u"qv:libitem";
    case TAG_PSEUDO_XLAYERDIVREL:
    case TAG_PSEUDO_XLAYERDIV: return u"div";
    case TAG_PSEUDO_XLAYERSPANREL:
    case TAG_PSEUDO_XLAYERSPAN: return u"span";
    default: return TagIdToName(id);
  }
}

void GetUpperCaseTagName(CString& out, CORVEL_TAG_ID id) {
  out = TagIdToWriteName(id);
  out.MakeUpper();
}

bool IsKnownTagName(const char16_t* name) { return name && BuiltInId(TagMaps().folded, name) != 0; }

bool IsPrivateTagId(CORVEL_TAG_ID id) {
  const char16_t* name = TagIdToName(id);
  return name && (StartsWithFoldedPrefix(name, u"qv:") || StartsWithFoldedPrefix(name, u"qvtemplate:") ||
                  StartsWithFoldedPrefix(name, u"qvtinstance:"));
}

bool IsAppServerTagId(CORVEL_TAG_ID id) {
  const char16_t* name = TagIdToName(id);
  // The prefix match proves two characters are there, so index 2 is at worst the terminator.
  return name && StartsWithFoldedPrefix(name, u"bq") && name[2] != 0;
}

bool TagHasLibraryText(CORVEL_TAG_ID id, bool include143) {
  if (id == TAG_QV_TABBEDOUTLINE && include143) return true;
  return ServiceTagHasLibraryText(id);
}

int* ParseTagIdList(const char16_t* commaList) {
  int count = 0;
  // Counts the characters that begin a name, those at the front or right after a comma:
  // ",td,,NewTag," gives 2, and one more slot holds the end mark.
  for (const char16_t* p = commaList; p && *p; ++p)
    if (*p != u',' && (p == commaList || p[-1] == u',')) ++count;
  int* list = PoolAlloc(count + 1);
  if (!list) return nullptr;
  int n = 0;
  CString name;
  for (const char16_t* p = commaList; p && *p;) {
    const char16_t* stop = p;
    while (*stop && *stop != u',') ++stop;
    if (stop != p) {
      name.SetString(p, static_cast<int>(stop - p));
      list[n++] = TagNameToId(name, false);
    }
    p = *stop ? stop + 1 : stop;
  }
  list[n] = kIdListEnd;
  return list;
}

void ResetTagRegistry() { TagIdRegistry().Reset(); }
