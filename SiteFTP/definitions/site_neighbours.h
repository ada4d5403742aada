// What a site definition asks of the program's other services: the
// publishing servers a site may be bound to, the site's shared settings and
// message store, and the site cache. Each service installs its manager;
// until then a site finds none of these.
#pragma once

#include <memory>

#include "SiteFTP/definitions/channel_broker.h"
#include "platform/base/strings/cstring.h"

class CSiteInfo;

// One site on a publishing server.
class AdminServerSite {
 public:
  virtual ~AdminServerSite() = default;
};

// One publishing-server entry.
class AdminServer {
 public:
  virtual ~AdminServer() = default;
  // Null when the server keeps no site under that id.
  virtual AdminServerSite* FindSiteRecord(const CString& siteId) = 0;
  // The user name and password the entry logs in with; false when it
  // keeps none.
  virtual bool GetLogin(CString& /*user*/, CString& /*password*/) const { return false; }
};

class AdminServerManager {
 public:
  virtual ~AdminServerManager() = default;
  // Null for an unknown id.
  virtual AdminServer* FindServer(const CString& id) = 0;
};

AdminServerManager* GetAdminServerManager();
void SetAdminServerManager(AdminServerManager* manager);

// The site's shared settings, loaded from its settings file; owned by the
// site.
class CZAdminSettings {
 public:
  virtual ~CZAdminSettings() = default;
  // The second flag byte of the settings.
  virtual bool GetSecondFlag() const = 0;
  // What the site's message store is told of the settings.
  virtual CString GetMessagingText() const = 0;
  virtual CString GetAdministratorEmail() const = 0;
};

class AdminSettingsLoader {
 public:
  virtual ~AdminSettingsLoader() = default;
  // The shared settings of the site with that root address; null when
  // they cannot be read.
  virtual std::unique_ptr<CZAdminSettings> Load(const CString& rootURL) = 0;
};

AdminSettingsLoader* GetAdminSettingsLoader();
void SetAdminSettingsLoader(AdminSettingsLoader* loader);

// How the message store reads and writes a site's files; made for one use.
class QVMessagingIO {
 public:
  virtual ~QVMessagingIO() = default;
};

// The site's file-based message store; owned by the site.
class QVMessageManagerFileBased {
 public:
  virtual ~QVMessageManagerFileBased() = default;
  // The site's shared settings changed; text is their messaging text.
  virtual void OnSettingsChanged(const CString& messagingText) = 0;
  // Finds out how the site's mailboxes are named.
  virtual void DetectMailboxNaming(QVMessagingIO& io) = 0;
  virtual CString GetFixedMailbox() const = 0;
  virtual CString GetUserMailbox(const CString& userId) const = 0;
  virtual void RegisterMailbox(const CString& mailbox) = 0;
};

class MessageStore {
 public:
  virtual ~MessageStore() = default;
  // Null when no input/output can be made.
  virtual std::unique_ptr<QVMessagingIO> CreateMessagingIO(QVVerIRChannelBroker& broker, const CString& remoteRoot,
                                                           const CString& empty, const CString& localRoot,
                                                           bool passThrough) = 0;
  // A manager over the two folders (relative to the site root); null when
  // none can be made.
  virtual std::unique_ptr<QVMessageManagerFileBased> CreateManager(const CString& messagingFolder,
                                                                   const CString& metaDataFolder,
                                                                   const CString& messagingText,
                                                                   bool defaultPermissions) = 0;
};

MessageStore* GetMessageStore();
void SetMessageStore(MessageStore* store);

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
