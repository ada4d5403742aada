/*
 * Reads an attribute by its id and, failing that, searches the element's entries for another id
 * whose registered name differs only in case.
 */
#include "script/menus/toolbars/toolbar_attributes.h"

#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/runs/run.h"

CString ToolbarAttribute(const Run* element, int attrId) {
  const AttrList* list = &element->attrs;
  if (const char16_t* value = AttrList::GetStringValue(list, attrId, nullptr)) return value;
  const char16_t* wanted = GetAttrName(attrId);
  if (!wanted) return CString();
  const AttrEntry* cursor = list->entries;
  int id = 0;
  int valueId = 0;
  while (cursor && AttrList::NextEntry(cursor, &id, &valueId)) {
    const char16_t* name = GetAttrName(id);
    // The wanted id already gave no string above, so only other spellings are tried.
    if (id != attrId && name && CString(name).CompareNoCase(wanted) == 0) {
      if (const char16_t* value = AttrList::GetStringValue(list, id, nullptr)) return value;
    }
  }
  return CString();
}
