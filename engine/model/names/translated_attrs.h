// Translated attribute values: the value a browser would see of an attribute
// whose markup holds server markup, kept in the run's internal table under
// the pseudo-attribute "QV_TA_" + the attribute's name in upper case.
#pragma once

#include <array>

#include "engine/model/names/attr_ids.h"
#include "platform/base/strings/cstring.h"

// The value that says the attribute has no value in its translated form.
constexpr const char16_t* kTranslatedNullValue = u"QV:NULL";

void GetTranslatedAttrName(int attrId, CString& out);
// The translated ids of the built-in attributes, 0 until registered.
extern std::array<int, kBuiltInAttrCount> builtInTranslatedAttrIds;
// The id of that name, registered on first use and remembered.
int RegisterTranslatedAttrId(int attrId);
// Inline: every attribute read of a run asks for its translated id first;
// the built-in ones are answered without a call.
inline int GetTranslatedAttrId(int attrId) {
  if (attrId >= 0 && attrId < kBuiltInAttrCount) {
    if (const int id = builtInTranslatedAttrIds[static_cast<size_t>(attrId)]) return id;
  }
  return RegisterTranslatedAttrId(attrId);
}
// Names beginning "qvTranslatedValue", case ignored: companion attributes.
bool IsTranslatedValueAttr(int attrId);
// Companion attributes and names beginning "QV_TA_".
bool IsTranslationAttr(int attrId);
// Names beginning "QV_TA_", case ignored.
bool IsTAPairAttr(int attrId);
