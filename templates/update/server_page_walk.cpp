/*
 * Hands out the addresses of a live site's pages one at a time, listing folders only when needed.
 * Two queues carry the walk: listing the front folder appends its subfolders to one and its pages
 * to the other, so the site is walked level by level. Next lists folders until a page turns up or
 * none are left.
 */
#include "templates/update/server_page_walk.h"

#include <string>

#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

namespace {

bool IsFolderLike(const QVVerIR::NetDirEntry& entry) {
  return entry.kind == QVVerIR::kNetItemFolder ||
         (entry.kind == QVVerIR::kNetItemLink && entry.linkTargetKind == QVVerIR::kNetItemFolder);
}

}  // namespace

ServerPageWalk::ServerPageWalk(const CString& siteRootURL, const CString& extensions) {
  CString root = siteRootURL;
  if (root.IsEmpty()) return;
  if (root.Right(1) != u"/") root += u"/";
  folders_.push_back(root);
  // Each extension keeps its dot: ".htm.html" is cut at 0 and 4 into ".htm" and ".html".
  for (int start = 0; start < extensions.GetLength();) {
    int next = extensions.Find(u'.', start + 1);
    if (next < 0) next = extensions.GetLength();
    extensions_.push_back(extensions.Mid(start, next - start));
    start = next;
  }
}

// The comparison is exact, so both the name and the stored extensions have to be in lower case.
// Without extensions every name counts as a page.
bool ServerPageWalk::IsPageName(const CString& lowerName) const {
  if (extensions_.empty()) return true;
  const int dot = lowerName.ReverseFind(u'.');
  if (dot <= 0) return false;
  const CString extension = lowerName.Mid(dot);
  for (const CString& page : extensions_)
    if (page == extension) return true;
  return false;
}

void ServerPageWalk::ListNextFolder() {
  const CString folder = folders_.front();
  // Taken off before listing, so a folder that fails is not tried again.
  folders_.pop_front();
  std::vector<QVVerIR::NetDirEntry> entries;
  try {
    CZSiteManager::GetInstance().ListFolder(folder, kLocationLive, entries);
  } catch (const CZSiteManagerException&) {
    return;
  }
  const std::string base = pl::ToUtf8(folder.View());
  for (const QVVerIR::NetDirEntry& entry : entries) {
    if (entry.name.empty() || entry.name[0] == '_' || entry.name[0] == '.') continue;
    // Only the entry's name is escaped; the folder part already is an address.
    const CString address(pl::FromUtf8(base + QVVerIR::URI::Escape(entry.name)));
    if (IsFolderLike(entry)) {
      folders_.push_back(address + u"/");
      continue;
    }
    CString name(pl::FromUtf8(entry.name));
    name.MakeLower();
    if (IsPageName(name)) pages_.push_back(address);
  }
}

bool ServerPageWalk::Next(CString& address) {
  while (pages_.empty() && !folders_.empty()) ListNextFolder();
  if (pages_.empty()) return false;
  address = pages_.front();
  pages_.pop_front();
  return true;
}
