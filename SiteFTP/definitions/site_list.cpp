/*
 * Keeps the ordered list of sites and answers lookups by scanning it from the front, so among
 * equals the earlier site wins. Add and AddSite both end in InsertSiteAt, and the removals hand
 * ownership back to the caller. Insertions and removals advance the change stamp, which tells
 * holders of cached answers that the list moved on. Finders that return a site hand out a plain
 * pointer into the list, usable until that site is removed, whereas an index can shift with an
 * insertion or removal.
 */
#include "SiteFTP/definitions/site_list.h"

#include <algorithm>

#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"

CSites& CSites::Get() {
  static CSites sites;
  return sites;
}

// The range check also turns the -1 of the index finders into null, so their results can be passed
// in directly.
CSiteInfo* CSites::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return sites_[static_cast<size_t>(index)].get();
}

CSiteInfo* CSites::Add(CSiteInfo site) { return AddSite(std::make_unique<CSiteInfo>(std::move(site))); }

CSiteInfo* CSites::AddSite(std::unique_ptr<CSiteInfo> site) { return InsertSiteAt(GetCount(), std::move(site)); }

CSiteInfo* CSites::InsertSiteAt(int index, std::unique_ptr<CSiteInfo> site) {
  // The count itself is a valid position: with three sites, 3 appends, while -1 and 4 are turned
  // into 3.
  if (index < 0 || index > GetCount()) index = GetCount();
  // The pointer is taken before the move, which leaves the parameter empty.
  CSiteInfo* added = site.get();
  sites_.insert(sites_.begin() + index, std::move(site));
  Changed();
  return added;
}

std::unique_ptr<CSiteInfo> CSites::RemoveAt(int index) {
  if (!GetAt(index)) return nullptr;
  // The name has to be read while the site is still in its slot; after the move below the slot is
  // empty.
  RemoveRecentSite(GetAt(index));
  // Ownership is moved out first, because erasing a filled slot would delete the site.
  std::unique_ptr<CSiteInfo> removed = std::move(sites_[static_cast<size_t>(index)]);
  sites_.erase(sites_.begin() + index);
  Changed();
  return removed;
}

std::unique_ptr<CSiteInfo> CSites::RemoveSite(const CSiteInfo* site) {
  // Only addresses are compared, so the passed pointer is never followed and one that is not
  // listed just gives null.
  const auto found = std::find_if(sites_.begin(), sites_.end(), [&](const auto& held) { return held.get() == site; });
  if (found == sites_.end()) return nullptr;
  std::unique_ptr<CSiteInfo> removed = std::move(*found);
  sites_.erase(found);
  Changed();
  return removed;
}

void CSites::RemoveAll() {
  // As RemoveAt does one by one, the names of the removed sites go too.
  m_RecentSites.clear();
  sites_.clear();
  // An index into the emptied list would name whichever site comes next.
  m_CurrentSite = -1;
  m_CurrentServerConfiguration = 0;
  loaded_ = false;
  Changed();
}

int CSites::CountServerConfigurations() const {
  return static_cast<int>(
      std::count_if(sites_.begin(), sites_.end(), [](const auto& site) { return site->m_ServerConfiguration; }));
}

bool CSites::ToggleSiteBarMode1() {
  // From mode 2 or 3 the mode becomes 1 and the answer is true; from 1 it becomes 3 and the answer
  // is false.
  const bool wasOther = m_SiteBarMode != 1;
  m_SiteBarMode = wasOther ? 1 : 3;
  return wasOther;
}

bool CSites::ToggleSiteBarMode2() {
  const bool wasOther = m_SiteBarMode != 2;
  m_SiteBarMode = wasOther ? 2 : 3;
  return wasOther;
}

int CSites::FindSiteIndexByLocalPath(const CString& path, int* count) const {
  // Set before the early return, so the caller reads 0 even for an empty path or list.
  if (count) *count = 0;
  if (sites_.empty() || path.IsEmpty()) return -1;
  CString held = path;
  // A root "C:\work\" is longer than the folder "C:\work" and could not be its prefix without the
  // added backslash.
  if (held.Right(1) != u"\\" && FolderExists(held)) held += u"\\";
  int best = -1;
  int matches = 0;
  for (int i = 0; i < GetCount(); ++i) {
    if (i == m_CurrentSite) continue;
    const CString& root = GetAt(i)->m_LocalDirectory;
    // A site without a local folder holds no path.
    if (root.IsEmpty()) continue;
    if (held.GetLength() < root.GetLength() || held.Left(root.GetLength()).CompareNoCase(root) != 0) continue;
    ++matches;
    // With roots "C:\work\" and "C:\work\shop\", the path "C:\work\shop\a.htm" counts two matches
    // and the second root wins. Roots of equal length leave the earlier site in place.
    if (best < 0 || root.GetLength() > GetAt(best)->m_LocalDirectory.GetLength()) best = i;
  }
  if (count) *count = matches;
  return best;
}

CSiteInfo* CSites::FindSiteByLocalPath(const CString& path) const { return GetAt(FindSiteIndexByLocalPath(path)); }

CSiteInfo* CSites::FindSiteByName(const CString& name) const { return GetAt(FindSiteIndexByName(name)); }

int CSites::FindSiteIndexByName(const CString& name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i)->m_SiteName.CompareNoCase(name) == 0) return i;
  return -1;
}

void CSites::FindSiteNameByLocalRoot(const CString& path, CString& name) const {
  CString root;
  URLToPath(path.GetString(), root);
  // An empty path would otherwise equal the empty local folder of a site that has none.
  if (root.IsEmpty()) return;
  for (const auto& site : sites_) {
    if (site->m_LocalDirectory.CompareNoCase(root) != 0) continue;
    name = site->m_SiteName;
    return;
  }
}

CSiteInfo* CSites::FindSiteByAdminServer(const CString& serverId, const CString& siteId) const {
  for (const auto& site : sites_)
    if (!site->m_AdminServerId.IsEmpty() && site->m_AdminServerId == serverId && site->m_AdminServerSiteId == siteId)
      return site.get();
  return nullptr;
}

bool CSites::IsServerConfigurationName(const CString& name) const {
  const CSiteInfo* site = FindSiteByName(name);
  return site && site->m_ServerConfiguration;
}

CString CSites::GetServerConfigurationURLPrefix(const CString& name) const {
  // The second lookup cannot be null, since the first has just found a site by the same name in
  // the same list.
  return IsServerConfigurationName(name) ? FindSiteByName(name)->m_URLPrefix : CString();
}

void CSites::GetSitesUsingFirewall(std::vector<CString>& names) const {
  names.clear();
  for (const auto& site : sites_)
    if (site->m_RemoteAccess.m_UseFirewall) names.push_back(site->m_SiteName);
}

void CSites::RemoveRecentSite(const CSiteInfo* site) {
  if (!site || site->m_SiteName.IsEmpty()) return;
  // This comparison is exact, unlike the site name lookups, which ignore case.
  const auto found = std::find(m_RecentSites.begin(), m_RecentSites.end(), site->m_SiteName);
  if (found != m_RecentSites.end()) m_RecentSites.erase(found);
}

// The new name takes over the old one's position, so the order of the recent list is kept.
bool CSites::RenameRecentSite(const CString& oldName, const CString& newName) {
  if (oldName.IsEmpty()) return false;
  const auto found = std::find(m_RecentSites.begin(), m_RecentSites.end(), oldName);
  if (found == m_RecentSites.end()) return false;
  *found = newName;
  return true;
}

void CSites::BeginListUpdate() {
  Changed();
  ++m_UpdateNesting;
}

void CSites::EndListUpdate() {
  Changed();
  // A surplus call leaves the nesting at 0 instead of driving it negative, which would keep the
  // next update from counting as open.
  if (m_UpdateNesting > 0) --m_UpdateNesting;
}

int CSites::GetChangeCount() {
  // The stamp is read before it advances: during an open update a reader gets 5 and the next one
  // 6, so the first answer already looks outdated.
  const int stamp = m_ChangeStamp;
  if (m_UpdateNesting > 0) Changed();
  return stamp;
}
