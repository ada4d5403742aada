/*
 * Shows, hides and reports the sidebar by name, the setter asking the getter first so that a
 * request for the present state does nothing; any other name reads as hidden and is ignored.
 */
#include "shell/app/sidebar/cz_sidebar_browser.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

bool NamesSidebar(const CString& name) { return name == CString(u"sidebar"); }

}  // namespace

bool WorkspaceManager::GetPaneVisibility(const CString& name) const {
  if (!NamesSidebar(name)) return false;
  CFloaterManager* panels = GetFloaterManager();
  // A missing manager or floater reads as hidden.
  return panels && FindFloaterByID(kSidebarPanelId, false) && panels->IsFloaterVisible(kSidebarPanelId);
}

void WorkspaceManager::SetPaneVisibility(const CString& name, bool visible) {
  CFloaterManager* panels = GetFloaterManager();
  if (!NamesSidebar(name) || !panels || GetPaneVisibility(name) == visible) return;
  panels->ShowFloater(kSidebarPanelId, visible ? 1 : 0, CString());
}
