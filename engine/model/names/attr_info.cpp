/*
 * Finds a tag's attribute by name with a linear scan that ignores case and passes over null
 * entries.
 */
#include "engine/model/names/attr_info.h"

#include "platform/base/strings/chartype.h"

SmartPointer<AttrInfo> AttrInfoArray::FindByName(const char16_t* name) const {
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    const SmartPointer<AttrInfo>& info = GetAt(i);
    if (info && pl::CompareNoCase(info->name.View(), name) == 0) return info;
  }
  return SmartPointer<AttrInfo>();
}
