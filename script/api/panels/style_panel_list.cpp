// The class names the styles panel offers scripts, filtered by the current
// role's allowed styles and without the design-time sheets of the page
// whose script runs.
#include <memory>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/neighbours/empty_slot.h"
#include "script/api/panels/panel_classes.h"
#include "script/api/panels/style_panel.h"
#include "script/api/roles/role_settings.h"
#include "script/api/routines/page_windows.h"
#include "script/runtime/js_interp.h"

namespace {

bool StyleAllowedByRole(const CString& name, const std::vector<CString>& allowed) {
  const CString selector = u"." + name;
  for (const CString& entry : allowed) {
    if (entry.Find(selector.GetString()) >= 0) return true;
  }
  return false;
}

// The folder holding the rule for ".name" (null: no rule).
StyleFolder* FolderOfClassRule(StyleFolder* panelFolder, const CString& name) {
  StyleFolder* holder = nullptr;
  int index = -1;
  if (!panelFolder || !panelFolder->FindRuleForSelector(u"." + name, &holder, &index)) return nullptr;
  return holder;
}

// A rule kept in a bare folder (neither a page's nor a file's) is not
// subject to the role's list.
bool PassesRoleFilter(IStylePanel& panel, const CString& name, const std::vector<CString>& allowed) {
  StyleFolder* holder = FolderOfClassRule(panel.Folder(), name);
  return (holder && holder->IsEmbedded()) || StyleAllowedByRole(name, allowed);
}

bool IsFromDesignTimeSheet(IStylePanel& panel, const CString& name) {
  StyleFolder* holder = FolderOfClassRule(panel.Folder(), name);
  if (!holder) return false;
  CorvelDoc* page = GetJSCurrentDocument();
  std::shared_ptr<StyleFolder> pageFolder = page ? page->GetStyleLookupTable().GetStyleFolder(false) : nullptr;
  return !pageFolder || pageFolder->IsDesignTimeInclude(holder->GetURL());
}

}  // namespace

std::vector<CString> GetStyleListForPanel(bool classList) {
  ReportPendingSelectionChanges();
  std::vector<CString> names;
  IStylePanel* panel = GetStylePanel();
  RoleSettings* role = CurrentRoleSettings();
  if (!panel || !role) return names;
  const int count = classList ? panel->ClassNameCount() : std::max(panel->RowCount() - 1, 0);
  std::vector<CString> allowed;
  const auto allowedStyles = GetRoleSettingsNeighbours().allowedStyles;
  // Without roles' style lists every style is allowed.
  if (!allowedStyles) NoteEmptySlot("RoleSettingsNeighbours.allowedStyles");
  const bool filters = allowedStyles && allowedStyles(*role, allowed);
  for (int i = 0; i < count; ++i) {
    const CString name = classList ? panel->ClassName(i) : panel->RowText(i + 1);
    if (filters && !PassesRoleFilter(*panel, name, allowed)) continue;
    if (!IsFromDesignTimeSheet(*panel, name)) names.push_back(name);
  }
  return names;
}
