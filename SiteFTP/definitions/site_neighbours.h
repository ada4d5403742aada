// What a site definition asks of the program's other services: the
// publishing servers a site may be bound to, the site's shared settings and
// message store, and the site cache. Each service installs its manager;
// until then a site finds none of these.
#pragma once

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
};

// The site's file-based message store; owned by the site.
class QVMessageManagerFileBased {
 public:
  virtual ~QVMessageManagerFileBased() = default;
};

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
