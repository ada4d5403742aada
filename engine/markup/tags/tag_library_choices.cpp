/*
 * Fills the combo and list boxes of tag dialogs from the global tag library registry. Each filler
 * resolves its scope and names to library data, adds the entries through the adapter it was given,
 * then shows the caller's text in the control. The text comes last because selecting needs the
 * entries to be present already. Since the fillers take the adapter by unique_ptr, it is destroyed
 * when they return.
 */
#include "engine/markup/tags/tag_library_choices.h"

#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"

namespace {

// The built-in attribute names offered without a definition: ABOVE to Y.
constexpr int kFirstListedAttrId = 2;
constexpr int kLastListedAttrId = 324;

CString Lower(const CString& text) {
  CString lower = text;
  return lower.MakeLower();
}

// The result is borrowed from the registry, so callers must not release it. A null or empty tag
// name counts as having no definition.
TagInfo* DefinitionOf(const char16_t* tagName, const TagLibraryScope& scope) {
  if (!tagName || !*tagName) return nullptr;
  return GetTagLibraryRegistry().GetTagInfo(scope, TagNameToId(tagName, scope.NamesMatchCase()));
}

void ShowText(CComboOrListBoxTplBase& list, const char16_t* text) {
  if (text) SelectComboText(list, text);
}

}  // namespace

void SelectComboText(CComboOrListBoxTplBase& list, const char16_t* text) {
  const int index = list.FindStringExact(-1, text);
  if (index >= 0) {
    list.SetCurSel(index);
    return;
  }
  // The low two style bits hold the kind of combo box, so 0x50000003 gives 3, a drop-down list
  // without an edit field to write to.
  if (!list.IsComboBox() || (list.GetStyle() & 3) == CComboOrListBoxTplBase::kDropDownListStyle) return;
  CString current;
  list.GetWindowText(current);
  if (current.Compare(text) != 0) list.SetWindowText(text);
}

void InsertSortedUnique(CStringList& list, const CString& text) {
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the entry's own position is kept for InsertBefore.
    const POSITION at = pos;
    const int order = list.GetNext(pos).Compare(text);
    if (order == 0) return;
    if (order > 0) {
      list.InsertBefore(at, text);
      return;
    }
  }
  list.AddTail(text);
}

void FillTagNameChoices(std::unique_ptr<CComboOrListBoxTplBase> list, bool includeHidden, const TagLibraryScope& scope,
                        const char16_t* text) {
  CStringList names;
  for (TagLibrary* library : GetTagLibraryRegistry().LibrariesFor(scope))
    for (const SmartPointer<TagInfo>& tag : library->Tags())
      if (includeHidden || !(tag->flags & kTagInfoHidden)) InsertSortedUnique(names, tag->name);
  for (POSITION pos = names.GetHeadPosition(); pos;) list->AddString(names.GetNext(pos));
  ShowText(*list, text);
}

void FillAttributeNameList(std::unique_ptr<CComboOrListBoxTplBase> list, const char16_t* tagName,
                           const TagLibraryScope& scope, const char16_t* text, bool noFallback) {
  // A definition that declares no attributes still takes this branch, so the list stays empty
  // rather than falling back to the built-in names.
  if (const TagInfo* tag = DefinitionOf(tagName, scope)) {
    std::vector<CString> names;
    tag->CollectChildNames(names, true, true);
    for (const CString& name : names) list->AddString(Lower(name));
  } else if (!noFallback) {
    for (int id = kFirstListedAttrId; id <= kLastListedAttrId; ++id) list->AddString(Lower(AttrIdToName(id)));
  }
  ShowText(*list, text);
}

void FillAttributeValueList(std::unique_ptr<CComboOrListBoxTplBase> list, const char16_t* tagName,
                            const char16_t* attrName, const TagLibraryScope& scope, const char16_t* text) {
  AttrInfo* attr = nullptr;
  // FindAttribute hands over a reference, which the Release after the loop gives back.
  if (const TagInfo* tag = DefinitionOf(tagName, scope); tag && attrName && tag->FindAttribute(attr, attrName)) {
    for (const CString& value : attr->permittedValues) list->AddString(Lower(value));
    attr->Release();
  }
  ShowText(*list, text);
}
