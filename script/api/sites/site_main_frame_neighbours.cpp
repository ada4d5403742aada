/*
 * Answers the main window's questions about the site window and the start page by looking up the
 * panel manager, the site list and the site window's scripting on each call, so no window pointer
 * is kept between calls. One static object gives the answers, and the optional registration beside
 * it decides whether they are in place.
 */
#include "script/api/sites/site_main_frame_neighbours.h"

#include <optional>

#include "SiteFTP/definitions/site_list.h"
#include "script/api/sites/site_command_bridge.h"
#include "script/api/sites/site_window_scripting.h"
#include "shell/app/startpage/start_page_ops.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

// The site files panel's group while the panel manager runs.
CFloaterContainer* SiteFilesGroup() {
  CFloaterManager* manager = GetFloaterManager();
  // A manager that is shutting down counts as none, so callers need only one null test.
  if (!manager || manager->IsDestroying()) return nullptr;
  CFloaterContainer* group = manager->GetContainerOf(kSiteFilesPanel);
  return group && group->m_hWnd && ::IsWindow(group->m_hWnd) ? group : nullptr;
}

SiteMainFrameNeighbours g_siteMainFrameNeighbours;
std::optional<ScopedClient<MainFrameNeighbours>> g_install;

}  // namespace

bool SiteMainFrameNeighbours::SiteWindowExpandedAndDocked() {
  CFloaterContainer* group = SiteFilesGroup();
  if (!group || !group->IsMaximized() || group->IsFloating()) return false;
  return CSites::Get().GetSiteFrame() != nullptr && !GetSiteWindowScripting().IsCollapsed();
}

void SiteMainFrameNeighbours::CollapseSiteWindow() {
  // The command is a toggle: sent while the window is already collapsed, it would expand it.
  if (CSites::Get().GetSiteFrame() != nullptr) GetSiteWindowScripting().SendSiteBarCommand(kSiteBarExpandToggle);
}

CWnd* SiteMainFrameNeighbours::SitePanelWindow() {
  CFloaterContainer* group = SiteFilesGroup();
  CFloaterFrame* panel = group ? group->GetActivePanel() : nullptr;
  return panel && panel->m_hWnd && ::IsWindow(panel->m_hWnd) ? panel : nullptr;
}

// A start page never shown has nothing to place.
void SiteMainFrameNeighbours::RepositionStartPage() {
  if (StartPageOps* start = FindStartPageOps()) start->Reposition();
}

void InstallSiteMainFrameNeighbours() {
  // Emplacing again would drop the current registration and make a new one, so a repeated install
  // changes nothing.
  if (!g_install) g_install.emplace(&g_siteMainFrameNeighbours);
}

void RemoveSiteMainFrameNeighbours() { g_install.reset(); }
