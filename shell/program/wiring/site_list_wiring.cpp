/*
 * Connects the site list and the site scripts to the program's publishing servers and to the
 * active frame's workspace. Wiring installs one server adapter and a set of function pointers.
 * Later calls go through these to the admin server manager, or to whichever workspace is active at
 * that moment, and the workspace helpers do nothing when there is none. The adapter hands out
 * server entries as wrappers that it owns, so callers hold plain pointers they must not delete.
 */
#include "shell/program/wiring/site_list_wiring.h"

#include <map>
#include <memory>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_neighbours.h"
#include "script/api/sites/site_script_neighbours.h"
#include "server/ckm/admin_server_manager.h"
#include "server/connect/servers/configure_server_dialog.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "server/connect/sites/site_list_servers.h"
#include "shell/app/frames/document/welcome_page.h"
#include "shell/app/frames/status/workspace_state.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// One publishing-server entry of the program's list as the dialog sees it.
class ListedPublishingServer : public SiteListServer {
 public:
  explicit ListedPublishingServer(AdminServer& server) : server_(server) {}
  CString GetId() const override { return server_.GetId(); }
  CString GetAddress() const override { return server_.GetHost(); }
  bool IsEnabled() const override { return server_.IsEnabled(); }
  // Goes through the synchronising call and returns its result; the reason must hold a LoginReason
  // value, since the cast does not check it.
  bool SetEnabled(bool enabled, int reason) override {
    return server_.SetEnabledAndSync(enabled, static_cast<LoginReason>(reason));
  }
  void ClearEnabledFlag() override { server_.SetEnabled(false); }
  // Takes two steps: the site's id finds the server's record, and the record finds the local
  // definition. An id the server does not know gives null.
  CSiteInfo* FindLocalSite(const CString& serverSiteId) override {
    AdminServerSite* record = server_.FindServerSiteById(serverSiteId);
    return record ? server_.FindSiteDefinition(*record) : nullptr;
  }
  AdminServer& Entry() { return server_; }

 private:
  AdminServer& server_;
};

class ProgramPublishingServers : public SiteListServers {
 public:
  int GetCount() const override { return GetAdminServerManager().GetCount(); }
  SiteListServer* GetAt(int index) const override { return Wrap(GetAdminServerManager().GetAt(index)); }
  SiteListServer* FindServerById(const CString& id) const override {
    return Wrap(GetAdminServerManager().FindServerById(id));
  }
  SiteListServer* FindServer(const CString& address) const override {
    return Wrap(GetAdminServerManager().FindServerByHost(address, true));
  }
  void RemoveServer(SiteListServer* server) override {
    // The cast is unchecked, so the argument must be a non-null wrapper that Wrap made. The entry
    // is read out first because erasing the map slot destroys the wrapper, and the caller's
    // pointer is dangling from then on.
    auto* listed = static_cast<ListedPublishingServer*>(server);
    AdminServer* entry = &listed->Entry();
    wrappers_.erase(entry);
    GetAdminServerManager().RemoveServer(entry, true);
  }

 private:
  // Wrappers live as long as their entries are listed.
  SiteListServer* Wrap(AdminServer* server) const {
    if (!server) return nullptr;
    // A first request for an entry creates an empty slot here and the next line fills it; later
    // requests find the same wrapper, so its address stays the same between lookups.
    auto& wrapper = wrappers_[server];
    if (!wrapper) wrapper = std::make_unique<ListedPublishingServer>(*server);
    return wrapper.get();
  }
  // Mutable because the const lookups add wrappers on demand.
  mutable std::map<AdminServer*, std::unique_ptr<ListedPublishingServer>> wrappers_;
};

std::unique_ptr<ProgramPublishingServers> programServers;

void ScheduleActiveWorkspaceRefresh() {
  if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame())
    workspace->ScheduleRefresh(true, true, false, true);
}

void GoToWelcomePage() {
  if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame())
    workspace->GoToURL(GetWelcomePageURL(false), 0, 1, 0);
}

void GoToSiteStartPage(const CString& page) {
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  // A workspace in the edit state is left alone entirely: it gets neither the refresh nor the
  // navigation.
  if (!workspace || workspace->CurrentState() == kWorkspaceEdit) return;
  workspace->ScheduleRefresh(true, true, false, true);
  workspace->GoToURL(page.IsEmpty() ? GetWelcomePageURL(false) : page, kWorkspaceBrowse, 1, 0);
}

void CheckActiveWorkspaceInbox(CSiteInfo& site) {
  if (SiteWorkspace* workspace = GetActiveSiteWorkspace()) workspace->CheckInbox(site);
}

// The list stays in use while the dialog is open, however it ends, so that
// answers cached by the list's change stamp are asked again meanwhile.
void ManageSites() {
  struct ListInUse {
    ListInUse() { CSites::Get().BeginListUpdate(); }
    ~ListInUse() { CSites::Get().EndListUpdate(); }
  } inUse;
  RunManageSitesDialog();
}

// The -1 stands in the place of a site index, so the settings open for no listed site.
void EditNewServer(bool ftpFirst) { EditServerSettings(-1, true, true, ftpFirst); }

}  // namespace

void WireSiteList() {
  programServers = std::make_unique<ProgramPublishingServers>();
  // The list receives a plain pointer while ownership stays here, so the adapter has to outlive
  // this registration.
  SetSiteListServers(programServers.get());
  SiteListNeighbours& neighbours = GetSiteListNeighbours();
  neighbours.scheduleRefresh = &ScheduleActiveWorkspaceRefresh;
  neighbours.goToWelcomePage = &GoToWelcomePage;
  neighbours.checkInbox = &CheckActiveWorkspaceInbox;
  neighbours.goToSiteStartPage = &GoToSiteStartPage;
  neighbours.beginRunningOperation = &WorkspaceManager::BeginRunningOperation;
  neighbours.endRunningOperation = &WorkspaceManager::EndRunningOperation;
  GetSiteScriptNeighbours().manageSites = &ManageSites;
  GetSiteScriptNeighbours().editNewServer = &EditNewServer;
}

void UnwireSiteList() {
  GetSiteScriptNeighbours().manageSites = nullptr;
  GetSiteScriptNeighbours().editNewServer = nullptr;
  GetSiteListNeighbours() = SiteListNeighbours();
  // The registration is dropped before the adapter is destroyed, so the list is not left with a
  // pointer to a dead object.
  SetSiteListServers(nullptr);
  programServers.reset();
}
