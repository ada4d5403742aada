/*
 * Pairs an attribute with a second id, that of its upper-case name behind QV_TA_, and remembers
 * the pair. Pairs for built-in attributes sit in a flat array that the inline GetTranslatedAttrId
 * reads directly, the others in a hashed map keyed by attribute id. Either store is filled on the
 * first request.
 */
#include "engine/model/names/translated_attrs.h"

#include <array>

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/name_id_map.h"
#include "foundation/memory/hashed_collection.h"

namespace {

bool StartsWithFolded(const char16_t* text, const char16_t* prefix) {
  if (!text) return false;
  for (; *prefix; ++text, ++prefix)
    if (!*text || NameIdMap::Fold(*text) != NameIdMap::Fold(*prefix)) return false;
  return true;
}

HashedCollection& TranslatedIds() {
  static HashedCollection map(HashedCollection::kMap);
  return map;
}

int TranslatedIdOfName(int attrId) {
  CString name;
  GetTranslatedAttrName(attrId, name);
  return AttrNameToIdIgnoringCase(name, true);
}

}  // namespace

void GetTranslatedAttrName(int attrId, CString& out) {
  CString name;
  GetUpperCaseAttrName(name, attrId);
  out.Format(u"QV_TA_%s", name);
}

std::array<int, kBuiltInAttrCount> builtInTranslatedAttrIds{};

int RegisterTranslatedAttrId(int attrId) {
  if (attrId >= 0 && attrId < kBuiltInAttrCount) {
    int& id = builtInTranslatedAttrIds[static_cast<size_t>(attrId)];
    // 0 marks a slot not yet filled; once it holds an id, the name is not built or looked up
    // again.
    if (id == 0) id = TranslatedIdOfName(attrId);
    return id;
  }
  // Going through unsigned keeps a negative id from being sign-extended should the key type be
  // wider than int.
  const auto key = static_cast<HashedCollection::Key>(static_cast<unsigned>(attrId));
  HashedCollection::Value id;
  if (TranslatedIds().Lookup(key, &id)) return static_cast<int>(id);
  const int translated = TranslatedIdOfName(attrId);
  TranslatedIds().SetValue(key, static_cast<HashedCollection::Value>(translated));
  return translated;
}

bool IsTranslatedValueAttr(int attrId) { return StartsWithFolded(AttrIdToName(attrId), u"qvTranslatedValue"); }

bool IsTAPairAttr(int attrId) { return StartsWithFolded(AttrIdToName(attrId), u"QV_TA_"); }

bool IsTranslationAttr(int attrId) { return IsTAPairAttr(attrId) || IsTranslatedValueAttr(attrId); }
