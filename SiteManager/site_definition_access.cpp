/*
 * Passes the calls that site definitions make through SiteManagerAccess on to the one
 * CZSiteManager. Where a site manager exception is caught, it leaves as a SiteManagerFailure with
 * the same code, so callers need not know the site manager's own type. The constructor installs
 * the object and the destructor puts the former one back, so nested objects have to go in the
 * reverse order of their making.
 */
#include "SiteManager/site_definition_access.h"

#include <vector>

#include "SiteManager/locations/location_cache.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "platform/base/strings/utf.h"

namespace {

// A link counts as a folder when its target is one.
bool IsFolderItem(const QVVerIR::NetDirEntry& entry) {
  return entry.kind == QVVerIR::kNetItemFolder ||
         (entry.kind == QVVerIR::kNetItemLink && entry.linkTargetKind == QVVerIR::kNetItemFolder);
}

// The length test keeps prefix and suffix from sharing characters: "abc" does not match prefix
// "ab" with suffix "bc", since 3 is less than 2 + 2.
bool HasAffixes(const CString& name, const CString& prefix, const CString& suffix) {
  return name.GetLength() >= prefix.GetLength() + suffix.GetLength() && name.Left(prefix.GetLength()) == prefix &&
         name.Right(suffix.GetLength()) == suffix;
}

}  // namespace

SiteDefinitionAccess::SiteDefinitionAccess() : former_(GetSiteManagerAccess()) { SetSiteManagerAccess(this); }

SiteDefinitionAccess::~SiteDefinitionAccess() { SetSiteManagerAccess(former_); }

// The caller sees only a void pointer, so the deleter casts it back to LocationCache; without the
// cast its destructor could not run.
std::unique_ptr<void, void (*)(void*)> SiteDefinitionAccess::OpenLocationCacheScope() {
  return {new LocationCache(), [](void* scope) { delete static_cast<LocationCache*>(scope); }};
}

// Takes the first match in the order of the listing and leaves name as it was when there is none.
bool SiteDefinitionAccess::FindFileByPrefix(const CString& folder, const CString& prefix, const CString& suffix,
                                            CString& name, int location) {
  std::vector<QVVerIR::NetDirEntry> entries;
  try {
    if (!CZSiteManager::GetInstance().ListFolder(folder, location, entries)) return false;
  } catch (const CZSiteManagerException& failure) {
    throw SiteManagerFailure(failure.code);
  }
  for (const QVVerIR::NetDirEntry& entry : entries) {
    const CString entryName(pl::FromUtf8(entry.name));
    if (IsFolderItem(entry) || !HasAffixes(entryName, prefix, suffix)) continue;
    name = entryName;
    return true;
  }
  return false;
}

bool SiteDefinitionAccess::ItemExists(const CString& address, int location) {
  try {
    return CZSiteManager::GetInstance().ItemExists(address, location) != 0;
  } catch (const CZSiteManagerException& failure) {
    throw SiteManagerFailure(failure.code);
  }
}

CSiteInfo* SiteDefinitionAccess::GetSiteForURL(const CString& address) {
  return CZSiteManager::GetInstance().GetSiteForURL(address);
}

std::vector<CString> SiteDefinitionAccess::ListSiteDrafts(CSiteInfo& site) {
  CZFolderList drafts;
  CZSiteManager::ListSiteDrafts(&site, drafts);
  std::vector<CString> addresses;
  addresses.reserve(drafts.size());
  for (const CZSubmittedFile& draft : drafts) addresses.push_back(draft.url);
  return addresses;
}

// The lock is a file of its own beside the draft and follows it after the move. It is looked for
// first, so a file without a lock can be moved as well.
void SiteDefinitionAccess::MoveDraft(const CString& source, const CString& target, int location) {
  CZSiteManager& manager = CZSiteManager::GetInstance();
  try {
    CString sourceLock, targetLock;
    CZSiteManager::GetLockFilePath(source, sourceLock);
    CZSiteManager::GetLockFilePath(target, targetLock);
    manager.MoveItem(source, target, location);
    if (manager.ItemExists(sourceLock, location)) manager.MoveItem(sourceLock, targetLock, location);
  } catch (const CZSiteManagerException& failure) {
    throw SiteManagerFailure(failure.code);
  }
}

CString SiteDefinitionAccess::GetSiteLocalAssetsFolderURL(const CString& rootURL) {
  // The leading colons pick the free function; without them the method would call itself without
  // end.
  return ::GetSiteLocalAssetsFolderURL(rootURL);
}
