#include "shell/program/wiring/key_manager_calls.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_neighbours.h"
#include "server/admin/site_pages/key_manager_services.h"
#include "server/ckm/admin_server_manager.h"
#include "server/connect/wizard/connection_summary.h"
#include "server/connect/wizard/site_wizard_dialog.h"

namespace {

// Switching a site's key manager on runs these in turn: the server entry
// logged in to as its administrator is kept for the calls that follow.
class ProgramKeyManagerServices : public AdminKeyManagerServices {
 public:
  // Asks the key manager its version; the failure is shown.
  bool ProbeServer(const CString& keyManagerAddress) override {
    return GetAdminServerManager().IsServerAddress(keyManagerAddress);
  }
  bool LogInAsAdministrator(const CString& keyManagerAddress) override {
    bool added = false;
    server_ = GetAdminServerManager().FindOrAddServer(keyManagerAddress, added, true);
    return server_ && server_->RequireAdmin();
  }
  bool HasSite(const CString& siteAddress) override {
    return server_ && server_->FindServerSiteByURL(siteAddress, true) != nullptr;
  }
  void RefreshSites() override {
    if (server_) server_->Refresh();
  }
  // The connection keys hand out, written plain: it holds no password.
  bool CreateSite(CSiteInfo& site, const CSiteInfo& connection) override {
    if (!server_) return false;
    CString key;
    connection.WriteConnectionDefinition(key, false, 0);
    const AdminServerSite* record = server_->CreateServerSite(key, site.m_RootURL);
    if (!record) return false;
    site.m_AdminServerId = server_->GetId();
    site.m_AdminServerSiteId = record->siteId;
    return true;
  }
  // The server's logged-in user administers the site in the role.
  bool AddAdministrator(CSiteInfo& site, const CString& roleName, KeyManagerUser& user) override {
    AdminServerSite* record = RecordOf(site);
    if (!record || !record->AddSiteUser(server_->GetEmail(), true, roleName, CString(u"0"))) return false;
    user.email = server_->GetEmail();
    user.name = server_->GetUser();
    user.fullName = server_->GetName();
    return true;
  }
  bool HasSiteList() override { return server_ && server_->SitesLoaded(); }
  bool GetSiteKey(CSiteInfo& site, CSiteInfo& connection) override {
    AdminServerSite* record = RecordOf(site);
    const CString key = record ? record->GetSiteKey() : CString();
    if (key.IsEmpty()) return false;
    connection.ReadSiteDefinition(key, true);
    return true;
  }
  bool SetSiteKey(CSiteInfo& site, const CSiteInfo& connection) override {
    AdminServerSite* record = RecordOf(site);
    if (!record) return false;
    CString key;
    connection.WriteConnectionDefinition(key, false, 0);
    return record->UpdateSiteKey(key);
  }
  bool RunConnectionWizard(CWnd* parent, int connectionIndex, CSiteInfo& result, bool& ownLogin) override {
    return RunHandedOutConnectionWizard(parent, connectionIndex, result, ownLogin);
  }
  CString ConnectionSummary(const CSiteInfo& connection) override {
    return FormatConnectionSummary(connection, false, false);
  }
  void CheckInbox(CSiteInfo& site) override {
    if (SiteWorkspace* workspace = GetActiveSiteWorkspace()) workspace->CheckInbox(site);
  }

 private:
  // The site's record on its server: the one the key manager was switched
  // on with, else the one the site's definition names.
  AdminServerSite* RecordOf(const CSiteInfo& site) {
    AdminServer* server = GetAdminServerManager().FindServerById(site.m_AdminServerId);
    if (server) server_ = server;
    return server_ ? server_->FindServerSiteById(site.m_AdminServerSiteId) : nullptr;
  }

  AdminServer* server_ = nullptr;
};

}  // namespace

AdminKeyManagerServices& ProgramKeyManagerCalls() {
  static ProgramKeyManagerServices calls;
  return calls;
}
