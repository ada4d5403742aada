#include "shell/program/wiring/connection_setup_wiring.h"

#include <memory>

#include "SiteFTP/definitions/working_online.h"
#include "script/api/sites/site_script_neighbours.h"
#include "server/connect/online_state.h"
#include "server/connect/site_login_prompts.h"
#include "shell/app/startup/startup_site_neighbours.h"

namespace {

std::unique_ptr<SiteLoginPrompts> loginPrompts;

void CheckWorkOnline() { GetOnlineState().EnsureOnline(); }

void ToggleWorkOnline() { GetOnlineState().SetOnline(!IsWorkingOnline()); }

}  // namespace

void WireConnectionSetup() {
  loginPrompts = std::make_unique<SiteLoginPrompts>();
  GetStartupSiteNeighbours().checkWorkOnline = &CheckWorkOnline;
  GetSiteScriptNeighbours().toggleWorkOnline = &ToggleWorkOnline;
}

void UnwireConnectionSetup() {
  GetSiteScriptNeighbours().toggleWorkOnline = nullptr;
  GetStartupSiteNeighbours().checkWorkOnline = nullptr;
  loginPrompts.reset();
}
