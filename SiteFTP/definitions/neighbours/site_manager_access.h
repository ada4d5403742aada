// What a site definition asks of the site manager, which sits above it:
// finding files in a site's folders, the drafts a site keeps, the site that
// serves an address and where shared assets are kept locally. The site
// manager installs its access; until then a site finds nothing.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// Location kinds of the site manager.
inline constexpr int kSiteLocationLive = 1;
inline constexpr int kSiteLocationLocal = 2;

// Codes of a site-manager failure a site definition branches on.
inline constexpr int kSiteManagerNotFound = 3;
inline constexpr int kSiteManagerSiteNotAvailable = 18;

// A failure of the site manager, with its code.
class SiteManagerFailure : public std::runtime_error {
 public:
  explicit SiteManagerFailure(int failureCode) : std::runtime_error("site manager failure"), code(failureCode) {}
  int code;
};

class SiteManagerAccess {
 public:
  virtual ~SiteManagerAccess() = default;
  // While the returned object lives, the answers of the sites' locations
  // are cached; the cache empties when the outermost one goes.
  virtual std::unique_ptr<void, void (*)(void*)> OpenLocationCacheScope() = 0;
  // The name of the first file (not folder) of the folder address whose
  // name starts with prefix and ends with suffix (both with case); false
  // when there is none. Raises SiteManagerFailure.
  virtual bool FindFileByPrefix(const CString& folder, const CString& prefix, const CString& suffix, CString& name,
                                int location) = 0;
  // Raises SiteManagerFailure.
  virtual bool ItemExists(const CString& address, int location) = 0;
  // The site serving the address; null for none.
  virtual CSiteInfo* GetSiteForURL(const CString& address) = 0;
  // The addresses of the drafts the site keeps in its local location.
  virtual std::vector<CString> ListSiteDrafts(CSiteInfo& site) = 0;
  // Moves a draft within a location with its lock companion, so that it
  // stays a draft. Raises SiteManagerFailure.
  virtual void MoveDraft(const CString& source, const CString& target, int location) = 0;
  // The file address of the folder holding a site's shared assets locally;
  // empty for none.
  virtual CString GetSiteLocalAssetsFolderURL(const CString& rootURL) = 0;
};

SiteManagerAccess* GetSiteManagerAccess();
void SetSiteManagerAccess(SiteManagerAccess* access);
