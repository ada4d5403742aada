/*
 * Answers questions about files on a site's server and builds the lock names and paths those
 * questions need. GetRemoteFileInfo is the centre: it reuses a listing the agent has kept or
 * fetches a new one, then searches it by name. The agent works on a current folder, so the folder
 * is changed before a listing is fetched. The agent's listings and last asked folder outlive a
 * call, so one look-up affects how the next is answered.
 */
#include "SiteFTP/transfer/facts/remote_file_info.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/server_clock.h"

namespace {

// With the four characters of the suffix, a lock name has at most 256.
constexpr int kLockNameLength = 252;
constexpr char16_t kLockSuffix[] = u".LCK";

}  // namespace

bool IsLockFileName(const CString& name) {
  return name.GetLength() >= 4 && name.Right(4).CompareNoCase(kLockSuffix) == 0;
}

CString LockFileName(const CString& name) { return name.Left(kLockNameLength) + kLockSuffix; }

std::vector<CString> LockFileNamesOf(const CString& name) {
  constexpr int kShortLockNameLength = 27;
  std::vector<CString> names{LockFileName(name)};
  const CString shortName = name.Left(kShortLockNameLength) + kLockSuffix;
  // Up to 27 characters both forms are the same text and one entry is enough; from 28 on they
  // differ.
  if (shortName != names.front()) names.push_back(shortName);
  return names;
}

// Without a backslash ReverseFind gives -1, so Mid starts at 0 and the whole text is the name.
CString FileNameOfPath(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

CString SiteRelativeFolder(const CString& localPath, const CSiteInfo& site) {
  CString folder = localPath.Left(localPath.ReverseFind(u'\\') + 1);
  const int root = site.m_LocalDirectory.GetLength();
  // The cut goes by length alone, so the path must lie under the site's local folder for the rest
  // to be relative.
  if (folder.GetLength() >= root) folder = folder.Mid(root);
  return folder;
}

CString SiteRelativeFolderSlashed(const CString& localPath, const CSiteInfo& site) {
  CString folder = SiteRelativeFolder(localPath, site);
  folder.Replace(u'\\', u'/');
  return folder;
}

CString RemoteRootOf(const CSiteInfo& site) {
  CString root = site.m_RemoteAccess.m_RemoteDirectory;
  const char16_t separator = site.m_RemoteAccess.m_AccessType == kAccessLocalFolder ? u'\\' : u'/';
  // "/www" becomes "/www/" and an empty root becomes the separator alone; a root closed by either
  // slash stays as it is.
  if (root.IsEmpty() || (root.Right(1) != u"/" && root.Right(1) != u"\\")) root += separator;
  return root;
}

int GetRemoteFileInfo(const CString& givenFolder, const CString& givenName, int64_t* sizeOut, FILETIME* timeOut,
                      int* permissionsOut, bool refresh, CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return kNoTransferAgent;
  CString folder = givenFolder, name = givenName;
  // A folder site's root closes with a backslash, so a path just below it
  // has no "/" before the name.
  int slash = name.ReverseFind(u'/');
  if (site->m_RemoteAccess.m_AccessType == kAccessLocalFolder) slash = std::max(slash, name.ReverseFind(u'\\'));
  if (folder.IsEmpty() && slash >= 0) {
    folder = name.Left(slash);
    name = name.Mid(slash + 1);
  }
  // A lock may have been made since the folder was listed: its folder is
  // listed afresh, the kept listings left alone.
  if (IsLockFileName(name)) {
    if (const int changed = agent->ChangeFolder(folder, site); changed != 0) return changed;
    FolderListing fresh;
    if (const int listed = agent->ListCurrentFolder(fresh.entries, fresh.locks, site, name); listed != 0) return listed;
    return CTransferAgent::IsLockFileListed(fresh.locks, name) ? 0 : kFileNotListed;
  }
  if (refresh) agent->ClearListingCache();
  // The selected listing serves if it belongs to this folder and is not stale; failing that, a
  // kept one is selected.
  const bool listed = !refresh && ((CTransferAgent::IsLastAskedFolder(folder) && !agent->IsListingStale()) ||
                                   agent->SelectCachedListing(folder));
  if (!listed) {
    if (const int changed = agent->ChangeFolder(folder, site); changed != 0) {
      // The mark lets later look-ups without refresh answer kFileNotListed.
      if (changed == 550) agent->MarkFolderMissing(folder);
      return changed;
    }
    if (const int refreshed = agent->RefreshListing(site); refreshed != 0) return refreshed;
  }
  // Recorded once the listing is in place, because the next call takes a match as leave to reuse
  // it.
  CTransferAgent::RememberAskedFolder(folder);
  ListingEntry entry;
  if (!CTransferAgent::FindListingEntry(agent->SelectedListing(), name, entry)) return kFileNotListed;
  if (sizeOut) *sizeOut = entry.size;
  if (timeOut) {
    // Listings without a date give a year of -1, or of 0.
    if (entry.year <= 0 || !ListingEntryToFileTime(entry, timeOut, false)) {
      timeOut->dwLowDateTime = timeOut->dwHighDateTime = 0xFFFFFFFF;
    }
  }
  if (permissionsOut) *permissionsOut = entry.attributes;
  return 0;
}

int GetCheckOutOwner(const CString& localPath, CString& ownerOut, CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  // A null site gives no agent, so the test stops before site is dereferenced.
  if (!agent || !agent->IsConnectedTo(site->m_RemoteAccess.m_Host, site)) return kNoTransferAgent;
  const CString lockPath =
      RemoteRootOf(*site) + SiteRelativeFolderSlashed(localPath, *site) + LockFileName(FileNameOfPath(localPath));
  return agent->ReadTextFile(lockPath, ownerOut, nullptr, site);
}

int LookUpListedFileOnServer(const CString& path, CSiteInfo* site) {
  const int result = GetRemoteFileInfo(CString(), path, nullptr, nullptr, nullptr, false, site);
  // Other failures, such as 550, become 0, so they do not count as a missing file.
  return result == kFileNotListed ? kFileNotListed : 0;
}
