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

}  // namespace

bool RoleAllowsChange(RoleChange change, CorvelDoc* page) {
  const RoleSettings* role = CurrentRoleSettings();
  switch (change) {
    case RoleChange::kFonts: return (!role || role->fontUserCanChange) && HeadTest(page);
    case RoleChange::kColor: return (!role || role->styleColorUserCanChange) && HeadTest(page);
    case RoleChange::kDecoration: return !role || role->styleDecorationUserCanChange;
    case RoleChange::kStyleClasses: return !role || (role->styleUserCanChange && role->styleUseCss);
    case RoleChange::kHtmlStyles: return !role || (role->styleUserCanChange && role->styleUseStandardHtml);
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
