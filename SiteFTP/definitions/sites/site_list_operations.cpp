#include "SiteFTP/definitions/addresses/plain_name.h"
#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/path_within.h"
#include "platform/net/verir/uri.h"

namespace {

CString FolderWithBackslash(CString folder) {
  if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u"\\";
  return folder;
}

// A connection name as one folder name: separators, colons and NUL become
// "_", and "." or ".." (or nothing) is no name.
CString FolderNameOf(const CString& name) {
  CString safe = name;
  for (int i = 0; i < safe.GetLength(); ++i) {
    const char16_t c = safe[i];
    if (c == u'/' || c == u'\\' || c == u':' || c == u'\0') safe.SetAt(i, u'_');
  }
  return IsPlainFileName(safe) ? safe : CString(u"_");
}

// The temporary site's own folders lie in the program's data; a root
// address may name any folder of the user's, which is never deleted, nor
// a folder holding the user's data folder.
bool IsProgramOwnedFolder(const CString& folder) {
  const CString data = FolderWithBackslash(CSiteInfo::GetProgramDataFolder());
  const CString candidate = FolderWithBackslash(folder);
  if (data.IsEmpty() || candidate.CompareNoCase(data) == 0) return false;
  if (!pl::IsWithin(data.View(), candidate.View())) return false;
  CString userData;
  if (NeighbourGetUserDataFolder(userData) && !userData.IsEmpty() &&
      pl::IsWithin(candidate.View(), FolderWithBackslash(userData).View()))
    return false;
  return true;
}

void DeleteOwnedFolder(const CString& folder) {
  if (!folder.IsEmpty() && IsProgramOwnedFolder(folder)) DeleteFileOrFolder(FolderWithBackslash(folder));
}

CString AssetsFolderOf(const CSiteInfo& site) {
  SiteManagerAccess* access = GetSiteManagerAccess();
  if (!access) return CString();
  const CString address = access->GetSiteLocalAssetsFolderURL(site.m_RootURL);
  const QVVerIR::URI uri(pl::ToUtf8(address));
  if (address.IsEmpty() || !uri.IsOfType("file")) return CString();
  return CString(pl::FromNative(uri.ToLocalPath()));
}

}  // namespace

CString& GetServerConnectionsFolder(CString& out, const CString& name) {
  CString base;
  if (!NeighbourGetUserDataFolder(base) || base.IsEmpty()) base = GetAppConfigurationFolder();
  const CString parent = FolderWithBackslash(base) + u"ServerConnections\\";
  const CString safe = FolderNameOf(name);
  CString candidate = parent + safe;
  for (int number = 1; FolderExists(candidate); ++number) candidate = parent + safe + pl::Format(u"%d", number);
  out = candidate + u"\\";
  return out;
}

int CSites::SwitchToSiteOfPath(const CString& path) const {
  int count = 0;
  FindSiteIndexByLocalPath(path, &count);
  if (count == 0) return -1;
  return count > 1 ? 1 : 0;
}

int CSites::SelectSiteForLocalPath(const CString& path) {
  // The lookup passes over the current site; here every site counts.
  const int current = m_CurrentSite;
  m_CurrentSite = -1;
  int count = 0;
  const int index = FindSiteIndexByLocalPath(path, &count);
  m_CurrentSite = current;
  if (count == 0) return -1;
  if (count > 1) return 1;
  // Only a site window shows a current site; without one the index stays
  // unset, since the lookups by path would pass over that site.
  if (index == m_CurrentSite || !m_pSiteFrame) return 0;
  m_CurrentSite = index;
  const SiteListServices& services = GetSiteListServices();
  if (IsSiteWindowShown() && services.refreshSitePanel) services.refreshSitePanel(false);
  return 0;
}

void CSites::ReleaseAll() {
  SiteManagerAccess* access = GetSiteManagerAccess();
  for (const auto& site : sites_) {
    if (!site->m_IsTemporary) continue;
    // Drafts outlive the run, as the reminder at quitting says: a later
    // site of the same folder takes them up.
    if (access && !access->ListSiteDrafts(*site).empty()) continue;
    DeleteOwnedFolder(site->m_LocalDirectory);
    DeleteOwnedFolder(AssetsFolderOf(*site));
    site->ForgetKeptLocalDirectory();
  }
  for (const auto& site : sites_) {
    SiteMgr* manager = SiteMgr::GetForSite(site.get(), false);
    if (!manager) continue;
    manager->DetachSite();
    manager->Release();
  }
  while (!sites_.empty()) sites_.pop_back();
  loaded_ = false;
  Changed();
}
