// What the welcome and tutorial pages ask of the window's workspace when
// they start: where the user goes from the welcome page, and a tutorial
// page browsed beside its task.
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "platform/fs/file_url.h"
#include "shell/app/tasks/task_help_panel.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

void WorkspaceManager::DoWelcomePageStart() {
  const int sites = CSites::Get().GetCount();
  if (sites > 1) {
    GoToURL(GetLastSiteURL(), kWorkspaceBrowse, 1, 0);
    return;
  }
  // The tutorial's site is the program's, not one the user set up.
  if (sites == 1) {
    const auto tutorial = GetWorkspaceNeighbours().tutorialSite;
    if (tutorial == nullptr || CSites::Get().GetAt(0) != tutorial()) return;
  }
  if (!IsWorkingOnline()) return;
  if (const auto createSite = GetWorkspaceNeighbours().createSiteOverWelcomePage) createSite();
}

void WorkspaceManager::DoTutorialStart(const CString& page, const CString& task) {
  const CString path = GetWelcomeContentFolder(true) + page;
  GoToURL(CString(pl::PathToFileURL(path.View())), kWorkspaceBrowse, 1, 0);
  if (auto* panel = dynamic_cast<TaskHelpPanel*>(FindFloaterByID(kTaskHelpPanelId, false))) panel->ShowPage(task, true);
}
