#include <vector>

#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/sidebar/cz_sidebar_browser.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

bool NamesSidebar(const CString& name) { return name == CString(u"sidebar"); }

// The panels of the open groups of the sidebar's side bar, the sidebar's
// own first.
std::vector<int> SideBarPanels(CFloaterManager& panels) {
  std::vector<int> ids{kSidebarPanelId};
  CFloaterContainer* sidebar = panels.GetContainerOf(kSidebarPanelId);
  auto* dock = sidebar ? dynamic_cast<CFloaterDock*>(sidebar->GetDock()) : nullptr;
  for (int i = 0; dock && i < dock->ContainerCount(); ++i) {
    CFloaterContainer* group = dock->GetContainer(i);
    CFloaterFrame* panel = group->GetActivePanel();
    if (group != sidebar && panel && group->IsExpanded() && (group->GetStyle() & WS_VISIBLE))
      ids.push_back(panel->GetPanelId());
  }
  return ids;
}

}  // namespace

bool WorkspaceManager::GetPaneVisibility(const CString& name) const {
  if (!NamesSidebar(name)) return false;
  CFloaterManager* panels = GetFloaterManager();
  return panels && FindFloaterByID(kSidebarPanelId, false) && panels->IsFloaterVisible(kSidebarPanelId);
}

// Hidden, the side bar goes as a whole: the groups docked with the sidebar
// (the Tasks panel beneath it) close with it, and the page gets its width.
void WorkspaceManager::SetPaneVisibility(const CString& name, bool visible) {
  CFloaterManager* panels = GetFloaterManager();
  if (!NamesSidebar(name) || !panels || GetPaneVisibility(name) == visible) return;
  if (visible) {
    panels->ShowFloater(kSidebarPanelId, 1, CString());
    return;
  }
  for (int panelId : SideBarPanels(*panels)) panels->ShowFloater(panelId, 0, CString());
}

void WorkspaceManager::FocusBrowser() {
  if ((state_ != kWorkspaceBrowse && state_ != kWorkspaceInBox) || frame_ == nullptr) return;
  if (FrameBrowser* pane = frame_->GetBrowser(false); pane && pane->ViewWindow()) pane->ViewWindow()->SetFocus();
}
