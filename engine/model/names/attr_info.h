// Tag-library attribute descriptions: one attribute of a tag as a tag library
// declares it, shared by counted references.
#pragma once

#include <vector>

#include "foundation/memory/ref_counted.h"
#include "platform/base/collections/carray.h"
#include "platform/base/strings/cstring.h"

// flags[0]: the library hides the attribute from lists of choices.
constexpr BYTE kAttrInfoHidden = 0x01;

class AttrInfo : public RefCounted {
 public:
  CString name;
  CString displayName;  // upper or lower case after the user's preference
  // Filled by the tag-library reader: the attribute's type ("Enumerated" and
  // the like) and one further text of its declaration.
  CString type;
  CString extraText;
  std::vector<CString> permittedValues;
  BYTE flags[2] = {0, 0};

  bool IsEnumerated() const { return type.CompareNoCase(u"enumerated") == 0; }
  bool IsHidden() const { return (flags[0] & kAttrInfoHidden) != 0; }
};

class AttrInfoArray : public CArray<SmartPointer<AttrInfo>> {
 public:
  // A new reference to the first entry whose name equals the given one, case
  // ignored; null when there is none.
  SmartPointer<AttrInfo> FindByName(const char16_t* name) const;
  // The array takes a reference; returns the new index.
  INT_PTR Append(const SmartPointer<AttrInfo>& info) { return Add(info); }
};
