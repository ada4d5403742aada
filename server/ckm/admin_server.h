// One publishing server in the program's list: its id and key manager
// address, whether it is enabled, its client, and the server's sites as the
// key manager lists them. The entry keeps the user's site definitions in
// step with those sites: it makes and binds a definition for each, adopts
// a plain site at the same address, refuses one another server manages,
// and removes or marks orphaned the definitions the server stopped
// listing.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "SiteFTP/definitions/site_neighbours.h"
#include "platform/base/objects/cobject.h"
#include "platform/net/verir/uri.h"
#include "server/ckm/ckm_client.h"
#include "server/ckm/ckm_session.h"

class CSiteInfo;
class AdminServer;
class ResolvedHostNames;

// The site states the entries set.
enum PublishingServerSiteState : int {
  kSiteServerOffline = 14,
  kSiteServerOrphaned = 15,
  kSiteNeedsServer = 16,
  kSiteServerDown = 18,
};

class AdminServerSite : public CObject, public PublishingServerSiteRecord {
 public:
  AdminServerSite(const CString& siteId, const CString& connectionKeyXml, const CString& url, CKMClient* client)
      : url(url), siteId(siteId), connectionKeyXml(connectionKeyXml), client(client) {}

  bool GetUsers(std::vector<PublishingServerUser>& users) override;
  bool GetUsersInGroup(const CString& group, std::vector<PublishingServerUser>& members) override;
  int UpdateUsers(const std::vector<PublishingServerUserChange>& changes) override;

  bool BatchUpdateUsers(const AutoDisposePtrArray<ASUserChange>& changes);
  std::unique_ptr<AutoDisposePtrArray<ASSiteUser>> GetSiteUsers();
  bool AddSiteUser(const CString& email, bool isUser, const CString& role, const CString& extra);
  CString GetSiteKey();
  bool UpdateSiteKey(const CString& key);
  bool RemoveSite();
  bool GetSessionRole(CString& role);
  bool GetSessionRoleRetrying(CString& role);

  CString url;
  CString siteId;
  CString connectionKeyXml;
  // The owning entry's, replaced with it.
  CKMClient* client;
};

class AdminServer : public CObject, public PublishingServerRecord {
 public:
  AdminServer();
  ~AdminServer() override;

  bool Connect(const CString& address);
  void Load(int index);
  void Save(int index) const;

  const CString& GetId() const { return id_; }
  void SetId(const CString& id) { id_ = id; }
  const CString& GetHost() const { return host_; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool SitesLoaded() const { return sitesLoaded_; }
  CKMClient& Client() { return *client_; }

  CString GetVersion() { return client_->GetVersion(); }
  const CString& GetUser() const { return client_->GetUser(); }
  const CString& GetPassword() const { return client_->GetPassword(); }
  const CString& GetEmail() const { return client_->GetEmail(); }
  const CString& GetName() const { return client_->GetName(); }
  // False, the user told, when the last login was not an administrator's.
  bool RequireAdmin();

  bool LoadSites(LoginReason reason);
  // Whether site definitions changed; a cancel answers false.
  bool SyncSites(bool& cancelled);
  bool SetEnabledAndSync(bool enable, LoginReason reason);
  bool Refresh();

  AdminServerSite* AddServerSite(const CString& siteId, const CString& connectionKeyXml, const CString& url);
  AdminServerSite* CreateServerSite(const CString& connectionKeyXml, const CString& url);
  AdminServerSite* FindServerSiteByURL(const CString& url, bool exact) const;
  AdminServerSite* FindServerSiteById(const CString& siteId) const;
  CSiteInfo* FindSiteDefinition(const AdminServerSite& site) const;
  // Taken out, not deleted: the caller owns it.
  std::unique_ptr<AdminServerSite> RemoveServerSite(AdminServerSite* site);
  void ClearSites();
  int GetSiteCount() const { return static_cast<int>(sites_.size()); }
  // Marks every site as loaded with none left: the removal of the entry.
  void ForgetAllSites();

  void SetSitesState(bool down);
  void GoOffline();
  void TakeOffline();
  bool DisableSiteDefinitions();
  void SynchronizeTemplates();
  void CheckInboxes();

  std::unique_ptr<AutoDisposePtrArray<ASUser>> SearchUsers(const CString& search, bool& incomplete);
  std::unique_ptr<AutoDisposePtrArray<ASUser>> GetUsersInGroup(const CString& role);

  const QVVerIR::URI& GetResolvedAddress();

  PublishingServerSiteRecord* FindSiteRecord(const CString& siteId) override { return FindServerSiteById(siteId); }
  bool GetLogin(CString& user, CString& password) const override;
  bool SearchUsers(const CString& text, std::vector<PublishingServerUser>& found, bool& incomplete) override;
  CString DisplayAddress() const override;

 private:
  bool CheckServerSiteConflicts(AdminServerSite& site, const CSiteInfo* wizardSite, ResolvedHostNames& names,
                                bool& changed);
  bool BindServerSite(AdminServerSite& site);
  void RemoveUnlistedSites(bool& changed);
  bool NamesThisServer(const CSiteInfo& site) const;

  CString id_;
  CString host_;
  CKMSession session_;
  std::unique_ptr<CKMClient> client_;
  std::vector<std::unique_ptr<AdminServerSite>> sites_;
  bool sitesLoaded_ = false;
  bool enabled_ = true;
  std::optional<QVVerIR::URI> resolvedAddress_;
};
