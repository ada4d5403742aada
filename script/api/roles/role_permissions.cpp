#include "script/api/roles/role_permissions.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "script/api/roles/role_settings.h"

namespace {

// A template instance takes style changes in its head when its HEAD is
// editable or holds an editable region named "doctitle".
bool HoldsDocTitleRegion(CorvelDoc& page, Run* container) {
  for (Run* child = container->GetFirstChild(); child; child = child->NextRaw()) {
    if (page.IsEditableRegionRun(child)) {
      const char16_t* name = child->GetAttribute(ATTR_NAME, nullptr, false);
      if (name && CString(name) == u"doctitle") return true;
    }
    if (child->IsContainer() && HoldsDocTitleRegion(page, child)) return true;
  }
  return false;
}

bool HeadTakesStyleChanges(CorvelDoc& page) {
  if (!page.IsTemplateInstance()) return true;
  Run* head = page.GetHeadRun();
  if (!head) return false;
  for (Run* up = head->GetParent(); up; up = up->GetParent()) {
    if (page.IsEditableRegionRun(up)) return true;
  }
  return HoldsDocTitleRegion(page, head);
}

// Fonts and colour written as CSS need a head that takes style changes.
bool HeadTest(CorvelDoc* page) { return !page || !GetUseCSSForCurrentRole() || HeadTakesStyleChanges(*page); }

bool Named(const CString& name, std::initializer_list<const char16_t*> names) {
  for (const char16_t* each : names) {
    if (name.CompareNoCase(each) == 0) return true;
  }
  return false;
}

// A role kept to text keeps its users to the words of a page not made from
// a template; in a template's pages the editable regions say what changes.
bool KeptToText(const RoleSettings* role, CorvelDoc* page) {
  return role && role->editTextOnlyInNonTemplates && !TextOnlyOverride() && !(page && page->IsTemplateInstance());
}

}  // namespace

bool RoleAllowsChange(RoleChange change, CorvelDoc* page) {
  const RoleSettings* role = CurrentRoleSettings();
  const bool markup = !KeptToText(role, page);
  switch (change) {
    case RoleChange::kFonts: return markup && (!role || role->fontUserCanChange) && HeadTest(page);
    case RoleChange::kColor: return markup && (!role || role->styleColorUserCanChange) && HeadTest(page);
    case RoleChange::kDecoration: return markup && (!role || role->styleDecorationUserCanChange);
    case RoleChange::kStyleClasses: return markup && (!role || (role->styleUserCanChange && role->styleUseCss));
    case RoleChange::kHtmlStyles: return markup && (!role || (role->styleUserCanChange && role->styleUseStandardHtml));
    case RoleChange::kElements: return markup;
    case RoleChange::kCodeDeletion: return !role || role->editAllowCodeDeletion;
    case RoleChange::kMultipleSpaces: return !role || role->editAllowMultipleSpaces;
  }
  return true;
}

bool FontChangeOf(const CString& name, RoleChange& change) {
  if (Named(name, {u"face", u"size", u"font-family", u"font-size"})) {
    change = RoleChange::kFonts;
    return true;
  }
  if (Named(name, {u"color", u"background-color"})) {
    change = RoleChange::kColor;
    return true;
  }
  return false;
}

bool CharacterTagChangeOf(const CString& tag, RoleChange& change) {
  if (!Named(tag, {u"b", u"i", u"u", u"strong", u"em", u"s", u"strike"})) return false;
  change = RoleChange::kDecoration;
  return true;
}
