/*
 * Adapts the program's server manager to the interfaces the connection wizard works with. The list
 * hands out entries that forward to the manager's own servers, and keeps one wrapper for each
 * server so that repeated lookups give the same entry. Addresses pass through the link conversions
 * on their way in and out.
 */
#include "server/ckm/wizard_server_list.h"

#include <map>
#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "server/ckm/admin_server_manager.h"
#include "server/ckm/server_address.h"
#include "server/connect/wizard/publishing_servers.h"

namespace {

class WizardServerEntry : public PublishingServerEntry {
 public:
  // Keeps a reference and does not own the server, so the entry must be gone before the manager
  // removes it.
  explicit WizardServerEntry(AdminServer& server) : server_(server) {}

  CString DisplayName() const override { return server_.DisplayAddress(); }
  bool IsEnabled() const override { return server_.IsEnabled(); }
  void SetEnabled(bool enabled) override { server_.SetEnabled(enabled); }
  bool LoadSiteList() override { return server_.LoadSites(kLoginEstablish); }
  // Local-folder addresses do not tell case apart; web addresses do.
  bool KnowsSite(const CString& webAddress) const override {
    // "FILE:" in any case counts as a local folder and turns the exact comparison off.
    const bool exact = webAddress.Left(5).CompareNoCase(u"file:") != 0;
    return server_.FindServerSiteByURL(webAddress, exact) != nullptr;
  }
  void UpdateSiteDefinitions() override {
    bool cancelled = false;
    // The site list is saved just when SyncSites returns true; the server list is saved in either
    // case.
    if (server_.SyncSites(cancelled)) CSites::Get().SaveToRegistry(0, false);
    GetAdminServerManager().Save();
  }
  bool Manages(const CSiteInfo& site) const override { return site.m_AdminServerId == server_.GetId(); }
  void SynchronizeTemplates() override { server_.SynchronizeTemplates(); }
  void UpdateWorkspaces() override { server_.CheckInboxes(); }
  AdminServer& Server() { return server_; }

 private:
  AdminServer& server_;
};

class WizardServerList : public PublishingServerList {
 public:
  CString NormalizeAddress(const CString& address) const override {
    CString service = address;
    ConnectLinkToServiceAddress(service);
    return service;
  }
  CString DisplayAddress(const CString& serviceAddress) const override {
    CString link = serviceAddress;
    ServiceAddressToConnectLink(link);
    return link;
  }
  bool Answers(const CString& serviceAddress) override {
    // A server counts as answering when it reports a version; an empty text means no.
    return !AdminServerManager::GetServerVersion(serviceAddress).IsEmpty();
  }
  PublishingServerEntry* Find(const CString& serviceAddress) override {
    return Wrap(GetAdminServerManager().FindServerByHost(serviceAddress, true));
  }
  PublishingServerEntry* Add(const CString& serviceAddress, bool save) override {
    return Wrap(GetAdminServerManager().AddServer(serviceAddress, false, save));
  }
  void Remove(PublishingServerEntry* entry) override {
    // The entry must be one this list handed out, since the cast is unchecked. The server is
    // fetched first because erasing destroys the entry, and the manager comes last so that no
    // wrapper refers to a removed server. The caller's pointer is invalid afterwards.
    AdminServer* server = &static_cast<WizardServerEntry*>(entry)->Server();
    entries_.erase(server);
    GetAdminServerManager().RemoveServer(server, true);
  }

 private:
  // An entry's wrapper lives as long as the entry is listed.
  PublishingServerEntry* Wrap(AdminServer* server) {
    if (!server) return nullptr;
    // The lookup inserts an empty pointer for a server not seen before, and the next line fills
    // it.
    auto& entry = entries_[server];
    if (!entry) entry = std::make_unique<WizardServerEntry>(*server);
    return entry.get();
  }
  std::map<AdminServer*, std::unique_ptr<WizardServerEntry>> entries_;
};

}  // namespace

PublishingServerList* GetWizardServerList() {
  // Made at the first call and kept until the program ends, so the entries outlast a single run of
  // the wizard.
  static WizardServerList list;
  return &list;
}
