// What a site definition asks of the program's other services: the
// publishing servers a site may be bound to, the site's shared settings and
// message store, and the site cache. Each service installs its manager;
// until then a site finds none of these.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/channel_broker.h"
#include "platform/base/strings/cstring.h"

class CSiteInfo;

// One user of a site on a publishing server.
struct PublishingServerUser {
  CString userId;
  CString userName;
  CString roleName;
  // The server's first flag of the entry.
  bool firstFlag = false;
};

// One change of a site's users on a publishing server.
struct PublishingServerUserChange {
  enum Action : int { kAdd = 1, kRemove = 2, kSetRole = 3 };
  bool isUser = false;
  int action = kAdd;
  CString userId;
  CString roleName;
};

// One site on a publishing server.
class PublishingServerSiteRecord {
 public:
  // What a batch of user changes came to.
  enum UpdateResult : int { kUpdateDone = 0, kUpdateUserLimit = 1, kUpdateFailed = 2 };

  virtual ~PublishingServerSiteRecord() = default;
  // The site's users; false when the server gives no list.
  virtual bool GetUsers(std::vector<PublishingServerUser>& /*users*/) { return false; }
  // The members of a group entry of the site's users; false when the server
  // names none.
  virtual bool GetUsersInGroup(const CString& /*group*/, std::vector<PublishingServerUser>& /*members*/) {
    return false;
  }
  // The changes sent in one call, in order.
  virtual int UpdateUsers(const std::vector<PublishingServerUserChange>& /*changes*/) { return kUpdateFailed; }
};

// One publishing-server entry.
class PublishingServerRecord {
 public:
  virtual ~PublishingServerRecord() = default;
  // Null when the server keeps no site under that id.
  virtual PublishingServerSiteRecord* FindSiteRecord(const CString& siteId) = 0;
  // The user name and password the entry logs in with; false when it
  // keeps none.
  virtual bool GetLogin(CString& /*user*/, CString& /*password*/) const { return false; }
  // The users and groups the server knows that match the text, and whether
  // the server cut the list short; false when it gives no list.
  virtual bool SearchUsers(const CString& /*text*/, std::vector<PublishingServerUser>& /*found*/,
                           bool& /*incomplete*/) {
    return false;
  }
  // The entry's address in the short form users see.
  virtual CString DisplayAddress() const { return CString(); }
};

class PublishingServerDirectory {
 public:
  virtual ~PublishingServerDirectory() = default;
  // Null for an unknown id.
  virtual PublishingServerRecord* FindServer(const CString& id) = 0;
};

PublishingServerDirectory* GetPublishingServerDirectory();
void SetPublishingServerDirectory(PublishingServerDirectory* manager);

// What the site definition reads of one role of the shared settings.
class SiteRoleSummary {
 public:
  SiteRoleSummary(CString name, CString password, std::vector<CString> homePages)
      : name_(std::move(name)), password_(std::move(password)), homePages_(std::move(homePages)) {}
  const CString& GetName() const { return name_; }
  // Empty when the role asks for none.
  const CString& GetPassword() const { return password_; }
  // The role's first home page; empty for none.
  CString GetHomePage() const { return homePages_.empty() ? CString() : homePages_.front(); }

 private:
  CString name_;
  CString password_;
  std::vector<CString> homePages_;
};

// What the site definition reads of its shared settings, loaded from its
// settings file; owned by the site. Site administration makes them.
class SiteSharedSettings {
 public:
  virtual ~SiteSharedSettings() = default;
  // Read from the site's settings file, rather than the defaults.
  virtual bool WasLoadedFromFile() const { return false; }
  // The site's roles, in their order.
  virtual std::vector<SiteRoleSummary> GetGroups() const { return {}; }
  // Further web addresses the site is reached under, in their order.
  virtual std::vector<CString> GetFurtherWebAddresses() const { return {}; }
  // The second flag byte of the settings.
  virtual bool GetSecondFlag() const = 0;
  // The page written into message folders so a web server lists none;
  // empty for none.
  virtual CString GetGuardPageName() const = 0;
  virtual CString GetAdministratorEmail() const = 0;
  // The charset name new pages of the site start in; empty for none.
  virtual CString GetSiteWideEncoding() const { return CString(); }
};

class AdminSettingsLoader {
 public:
  virtual ~AdminSettingsLoader() = default;
  // The shared settings of the site with that root address; null when
  // they cannot be read.
  virtual std::unique_ptr<SiteSharedSettings> Load(const CString& rootURL) = 0;
};

AdminSettingsLoader* GetAdminSettingsLoader();
void SetAdminSettingsLoader(AdminSettingsLoader* loader);

// How the message store reaches a site's server and local mirror; made for
// one operation by the store that reads it.
class SiteMessagingAccess {
 public:
  virtual ~SiteMessagingAccess() = default;
};

// One entry of the site's user list as the store keeps it.
struct SiteUserDataEntry {
  // The store's key of a stored entry; empty for a new one.
  CString key;
  CString sender;
  CString recipient;
  CString userName;
  CString userId;
  CString roleName;
};

// What the site asks of its message store; owned by the site. The access
// objects handed in are the store's own.
class SiteMessageManager {
 public:
  virtual ~SiteMessageManager() = default;
  // The stored user-list entries that have a key.
  virtual std::vector<SiteUserDataEntry> ListUserDataMessages() = 0;
  // Stores the entry in the list folder; false on failure.
  virtual bool WriteListMessage(const SiteUserDataEntry& message, SiteMessagingAccess& io) = 0;
  virtual bool DeleteMessage(const CString& key, SiteMessagingAccess& io) = 0;
  // The guard page the site's shared settings name; may be empty.
  virtual void SetGuardPageName(const CString& name) = 0;
  // Finds out how the site's mailboxes are named.
  virtual void DetectNamingScheme(SiteMessagingAccess& io) = 0;
  virtual CString GetListFolder() const = 0;
  virtual CString GetMailboxFolder(const CString& userId) const = 0;
  // The store keeps the folder in step with the server.
  virtual void AddFolder(const CString& folder) = 0;
};

class MessageStore {
 public:
  virtual ~MessageStore() = default;
  // Null when no access can be made.
  virtual std::unique_ptr<SiteMessagingAccess> CreateMessagingIO(QVVerIRChannelBroker& broker,
                                                                 const CString& remoteRoot, const CString& subPath,
                                                                 const CString& localRoot, bool administrator) = 0;
  // A manager over the two folders (relative to the site root); null when
  // none can be made.
  virtual std::unique_ptr<SiteMessageManager> CreateManager(const CString& messagingFolder,
                                                            const CString& metaDataFolder, const CString& guardPageName,
                                                            bool setPermissions) = 0;
};

MessageStore* GetMessageStore();
void SetMessageStore(MessageStore* store);

// The workspace of the active frame, as the site's user list needs it.
class SiteWorkspace {
 public:
  virtual ~SiteWorkspace() = default;
  // Brings the site's new messages into its store.
  virtual void CheckInbox(CSiteInfo& site) = 0;
};

// Null while no frame is active.
SiteWorkspace* GetActiveSiteWorkspace();
void SetActiveSiteWorkspace(SiteWorkspace* workspace);

// Whether the program was started to administer sites; the message store
// then stands in the administrator for a user without an address.
bool IsAdministrationLaunch();
void SetAdministrationLaunch(bool on);

// A site's entry in the site cache, held from Acquire to Release.
class SiteCacheEntry {
 public:
  virtual ~SiteCacheEntry() = default;
  // The path the cache keeps for a path relative to the site root ("" is
  // the root); false when it keeps none.
  virtual bool MapRelativePath(const CString& relative, CString& kept) = 0;
};

class SiteCacheManager {
 public:
  virtual ~SiteCacheManager() = default;
  // Where the cache keeps its files, ending with a backslash.
  virtual CString GetFolder() const = 0;
  // Null when the site has no entry.
  virtual SiteCacheEntry* AcquireEntry(const CSiteInfo& site) = 0;
  virtual void ReleaseEntry(SiteCacheEntry* entry) = 0;
};

SiteCacheManager* GetSiteCacheManager();
void SetSiteCacheManager(SiteCacheManager* manager);
