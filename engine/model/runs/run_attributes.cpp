#include "engine/model/names/attr_registry.h"
#include "engine/model/names/translated_attrs.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/value_pool.h"
#include "platform/base/strings/chartype.h"

namespace {

// The translated value of the attribute, or null when it has none.
const char16_t* TranslatedValue(const Run* run, int attrId) {
  if (run->internalAttrs.IsEmpty()) return nullptr;
  // Most runs have none: the table is searched here, without a call.
  const int id = run->internalAttrs.GetValueId(GetTranslatedAttrId(attrId));
  return id == kNoValue ? nullptr : InternalPool::GetString(id, nullptr);
}

const char16_t* MarkupValue(const Run* run, int attrId, const char16_t* fallback, bool extra) {
  const int id = extra ? run->attrs.LookupExtra(attrId, kNoValue) : run->attrs.Lookup(attrId, kNoValue);
  return id == kNoValue ? fallback : ValuePool::GetString(id, fallback);
}

}  // namespace

const char16_t* Run::GetAttribute(int attrId, const char16_t* fallback, bool translatedOnly) const {
  if (const char16_t* translated = TranslatedValue(this, attrId))
    return pl::CompareNoCase(translated, kTranslatedNullValue) == 0 ? fallback : translated;
  if (translatedOnly) return nullptr;
  return attrs.entries ? MarkupValue(this, attrId, fallback, false) : fallback;
}

// A translated "QV:NULL" answers the default, as GetAttribute does, even when
// the default is empty: the markup value then holds server markup that a
// browser would not see.
void Run::GetAttributeInto(int attrId, const char16_t* fallback, CString& out, bool extra) const {
  const char16_t* translated = TranslatedValue(this, attrId);
  if (translated && pl::CompareNoCase(translated, kTranslatedNullValue) == 0) {
    out = fallback;
    return;
  }
  out = translated;
  if (out.IsEmpty()) out = MarkupValue(this, attrId, fallback, extra);
}

const char16_t* Run::GetAttributeByName(const char16_t* name, const char16_t* fallback) const {
  return GetAttribute(AttrNameToIdIgnoringCase(name, true), fallback, false);
}

void Run::GetAttributeByNameInto(const char16_t* name, const char16_t* fallback, CString& out, bool extra) const {
  GetAttributeInto(AttrNameToIdIgnoringCase(name, true), fallback, out, extra);
}

int Run::SetAttribute(int attrId, const char16_t* text, bool* holdsServerMarkup) {
  attrs.RemoveTranslatedValueAfter(attrId);
  internalAttrs.RemoveTranslatedValue(attrId);
  const int ok = attrs.SetStringValue(attrId, text);
  if (holdsServerMarkup) *holdsServerMarkup = ok && attrs.AttrHoldsServerMarkup(attrId);
  return ok;
}

void Run::RemoveAttribute(int attrId) {
  attrs.RemoveTranslatedValueAfter(attrId);
  internalAttrs.RemoveTranslatedValue(attrId);
  attrs.Remove(attrId);
}
