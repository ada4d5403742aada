/*
 * Makes the one AdminServerManager the source of answers about publishing servers. A site
 * definition holds only ids, so the helpers look up the server by its id, then the site entry
 * within that server, and act on what they find. WirePublishingServerList also registers the
 * manager as the server directory. Loading is left to the slot that the site list services call.
 */
#include "shell/program/wiring/publishing_server_list_wiring.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "server/admin/admin_neighbours.h"
#include "server/ckm/admin_server_manager.h"
#include "server/ckm/admin_server_neighbours.h"
#include "server/ckm/server_address.h"
#include "server/ckm/wizard_server_list.h"
#include "server/connect/wizard/connection_wizard_neighbours.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

AdminServer* ServerOf(const CSiteInfo& site) { return GetAdminServerManager().FindServerById(site.m_AdminServerId); }

// The site's id is looked up only within its own server, so both ids must match; null means the
// site is not bound to a known entry.
AdminServerSite* ServerSiteOf(const CSiteInfo& site) {
  AdminServer* server = ServerOf(site);
  return server ? server->FindServerSiteById(site.m_AdminServerSiteId) : nullptr;
}

void LoadPublishingServers() { GetAdminServerManager().Load(); }

// Gives false without contacting a server when the site has no entry. The flag chooses between the
// call that retries and the plain one.
bool QuerySessionRole(CSiteInfo& site, bool handleFailure, CString& role) {
  AdminServerSite* serverSite = ServerSiteOf(site);
  if (!serverSite) return false;
  return handleFailure ? serverSite->GetSessionRoleRetrying(role) : serverSite->GetSessionRole(role);
}

void MarkServerUnavailable(CSiteInfo& site) {
  AdminServer* server = ServerOf(site);
  if (!server) return;
  server->TakeOffline();
  // Saved at once, so the offline state is also in the stored list.
  GetAdminServerManager().Save();
}

bool RemoveFromServer(CSiteInfo& site) {
  AdminServer* server = ServerOf(site);
  AdminServerSite* serverSite = ServerSiteOf(site);
  // Nothing is bound to this site, so there is nothing to remove and that counts as success.
  if (!server || !serverSite) return true;
  if (!serverSite->RemoveSite()) return false;
  // The local entry goes only after the server has agreed to the removal; a refusal leaves the
  // list as it was. The entry must not be used after this call.
  server->RemoveServerSite(serverSite);
  return true;
}

bool ProbeServerAddress(const CString& address, CString& serviceAddress) {
  // The address is converted in place on the caller's string, so serviceAddress is changed even
  // when the answer is false.
  serviceAddress = address;
  ConnectLinkToServiceAddress(serviceAddress);
  return GetAdminServerManager().IsServerAddress(serviceAddress);
}

// A retried site's server asks for the login again when its sites are not
// loaded.
bool OpenPublishingServerOf(CSiteInfo& site) {
  AdminServer* server = GetAdminServerManager().FindServerById(site.m_AdminServerId);
  // Loaded sites are enough, and then no login is asked for. A site whose server is unknown gives
  // false.
  return server && (server->SitesLoaded() || server->LoadSites(kLoginRetry));
}

// The site belongs to the open wizard, so the pointer is good only while that wizard is; null when
// none is open.
const CSiteInfo* SiteInConnectionWizard() {
  CZSiteWizDialog* wizard = CZSiteWizDialog::Current();
  return wizard ? wizard->Site() : nullptr;
}

}  // namespace

void WirePublishingServerList() {
  SetPublishingServerDirectory(&GetAdminServerManager());
  GetSiteListServices().loadPublishingServers = &LoadPublishingServers;
  AdminNeighbours& admin = GetAdminNeighbours();
  admin.querySessionRole = &QuerySessionRole;
  admin.markServerUnavailable = &MarkServerUnavailable;
  admin.removeFromServer = &RemoveFromServer;
  admin.serverVersion = &AdminServerManager::GetServerVersion;
  GetConnectionWizardNeighbours().probeServerAddress = &ProbeServerAddress;
  GetConnectionWizardNeighbours().publishingServers = &GetWizardServerList;
  GetAdminServerNeighbours().siteInConnectionWizard = &SiteInConnectionWizard;
  GetWorkspaceNeighbours().openPublishingServer = &OpenPublishingServerOf;
}

void UnwirePublishingServerList() {
  GetWorkspaceNeighbours().openPublishingServer = nullptr;
  GetAdminServerNeighbours().siteInConnectionWizard = nullptr;
  GetConnectionWizardNeighbours().publishingServers = nullptr;
  GetConnectionWizardNeighbours().probeServerAddress = nullptr;
  AdminNeighbours& admin = GetAdminNeighbours();
  admin.serverVersion = nullptr;
  admin.removeFromServer = nullptr;
  admin.markServerUnavailable = nullptr;
  admin.querySessionRole = nullptr;
  GetSiteListServices().loadPublishingServers = nullptr;
  // The list is emptied after the slots that search it are cleared, and the directory is unset
  // last.
  GetAdminServerManager().RemoveAll();
  SetPublishingServerDirectory(nullptr);
}
