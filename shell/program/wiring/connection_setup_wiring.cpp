#include "shell/program/wiring/connection_setup_wiring.h"

#include <memory>

#include "SiteFTP/definitions/working_online.h"
#include "script/api/sites/site_script_neighbours.h"
#include "server/connect/online_state.h"
#include "server/connect/site_login_prompts.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "shell/app/startup/startup_site_neighbours.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

std::unique_ptr<SiteLoginPrompts> loginPrompts;

void CheckWorkOnline() { GetOnlineState().EnsureOnline(); }

void ToggleWorkOnline() { GetOnlineState().SetOnline(!IsWorkingOnline()); }

void CreateSite() { OpenEditConnectionWizard(-1); }

}  // namespace

void WireConnectionSetup() {
  loginPrompts = std::make_unique<SiteLoginPrompts>();
  GetStartupSiteNeighbours().checkWorkOnline = &CheckWorkOnline;
  GetSiteScriptNeighbours().toggleWorkOnline = &ToggleWorkOnline;
  GetSiteScriptNeighbours().createSite = &CreateSite;
  GetWorkspaceNeighbours().createSite = &CreateSite;
}

void UnwireConnectionSetup() {
  GetWorkspaceNeighbours().createSite = nullptr;
  GetSiteScriptNeighbours().createSite = nullptr;
  GetSiteScriptNeighbours().toggleWorkOnline = nullptr;
  GetStartupSiteNeighbours().checkWorkOnline = nullptr;
  loginPrompts.reset();
}
