/*
 * Decides what a tag may hold by searching the lists its rule points to, and keeps the rules of
 * run-time tags in an array offset by kFirstRunTimeTagId. The array's methods that take a tag id
 * apply that offset, while the base class calls and the copying and deleting loops use plain
 * indexes from 0. The array owns its records but not the lists they point to.
 */
#include "engine/model/tag_rules/valid_tag_info.h"

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/id_list.h"
#include "platform/base/objects/afxexcept.h"

bool ContentModelAllows(int tagId, const ContentModelEntry* model) {
  if (tagId == TAG_CONTENT_ANY) return true;
  for (const ContentModelEntry* entry = model; entry && entry->tagId != -1; ++entry) {
    if (entry->tagId == tagId || entry->tagId == TAG_CONTENT_ANY) return true;
    // Groups nest only as deep as the built-in tables make them.
    if (entry->tagId == kContentGroup && ContentModelAllows(tagId, entry->nested)) return true;
  }
  return false;
}

bool ValidTagInfo::Allows(int tag) const {
  const bool candidate =
      ContentModelAllows(tag, contentModel) || IdListContains(tag, allowed2) || IdListContains(tag, allowed);
  if (!candidate) return false;
  return !(IdListContains(tag, denied2) && IdListContains(tag, denied));
}

bool ValidTagInfo::IsAttributeRegisteredOnTheFly(int attrId) const {
  for (const AttributeRule* rule = attributeRules; rule && rule->attrId != -1; ++rule)
    if (rule->attrId == attrId) return (rule->flags & kAttrRuleOnTheFly) != 0;
  return false;
}

AttributeRule ValidTagInfo::GetAttributeRule(int attrId, const char16_t* name) const {
  if (attrId == 0) {
    const int id = AttrNameToIdIgnoringCase(name, true);
    return {id, kAttrRuleOnTheFly, id, 0};
  }
  for (const AttributeRule* rule = attributeRules; rule && rule->attrId != -1; ++rule)
    if (rule->attrId == attrId) return *rule;
  return {attrId, kAttrRuleKnown, 0, 0};
}

ValidTagArray::~ValidTagArray() { DeleteAll(); }

INT_PTR ValidTagArray::IndexOf(int tagId) const {
  const INT_PTR index = static_cast<INT_PTR>(tagId) - kFirstRunTimeTagId;
  if (index < 0 || index >= GetSize()) AfxThrowInvalidArgException();
  return index;
}

void ValidTagArray::ReserveIds(int highestId) {
  // For highest id 4098 the size is 4098 - 4096 + 1 = 3; an id below 4096 gives 0 or less and
  // changes nothing.
  const INT_PTR size = static_cast<INT_PTR>(highestId) - kFirstRunTimeTagId + 1;
  if (size > GetSize()) SetSize(size);
}

ValidTagInfo* ValidTagArray::GetAt(int tagId) const {
  return CTypedPtrArray<CPtrArray, ValidTagInfo*>::GetAt(IndexOf(tagId));
}

// Assigning through the reference does not delete a record already in the slot, and growing the
// array can make the reference invalid.
ValidTagInfo*& ValidTagArray::ElementAt(int tagId) {
  return CTypedPtrArray<CPtrArray, ValidTagInfo*>::ElementAt(IndexOf(tagId));
}

const ValidTagInfo* ValidTagArray::Find(int tagId) const {
  const INT_PTR index = static_cast<INT_PTR>(tagId) - kFirstRunTimeTagId;
  if (index < 0 || index >= GetSize()) return nullptr;
  return CTypedPtrArray<CPtrArray, ValidTagInfo*>::GetAt(index);
}

void ValidTagArray::CopyFrom(const ValidTagArray& other) {
  // This array is emptied before other is read, so other must be a different array.
  DeleteAll();
  SetSize(other.GetSize());
  for (INT_PTR i = 0; i < other.GetSize(); ++i) {
    const ValidTagInfo* source = other.CTypedPtrArray<CPtrArray, ValidTagInfo*>::GetAt(i);
    // The new record points to the same content models and id lists as its source, so those must
    // outlive both.
    SetAt(i, source ? new ValidTagInfo(*source) : nullptr);
  }
}

void ValidTagArray::DeleteAll() {
  for (INT_PTR i = 0; i < GetSize(); ++i) delete CTypedPtrArray<CPtrArray, ValidTagInfo*>::GetAt(i);
  RemoveAll();
}
