// The file browser's selection as the commands and scripts take it: keys
// and paths of the shown selected rows, whether they lie in sites, the
// keys remembered around an operation, and the status text of a change.
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kBrowserSelectionStatusText = 7116;  // a count and a size

// Keeps the order of first appearance. The comparison is exact, so two spellings of one path in
// different case are both kept.
bool AddOnce(std::vector<CString>& out, const CString& path) {
  for (const CString& held : out)
    if (held == path) return false;
  out.push_back(path);
  return true;
}

}  // namespace

// The common base of most selection queries here. Selected rows that are not shown or carry no
// record, such as placeholders, are left out, so the result can be empty although something is
// selected. Each entry has the key as stored and, as path, the same key without the browser
// prefix.
std::vector<FileViewSelectedRow> CFileView::CountedSelection() {
  std::vector<FileViewSelectedRow> rows;
  std::vector<int> selected;
  if (GetSelectedItems(selected) < 0) return rows;
  for (int row : selected) {
    const SiteTreeItem* record = ItemOf(row);
    if (!record || !Tree()->IsShown(row)) continue;
    CString key;
    GetItemKey(row, key);
    CString bare = key;
    StripFileBrowserPrefix(bare);
    rows.push_back(FileViewSelectedRow{row, key, bare, record->isFolder != 0, IsSpecialRootKey(bare)});
  }
  return rows;
}

// Gives the keys with their browser prefix and includes the special roots, where
// GetSelectedKeysArray strips the prefix and leaves those roots out.
void CFileView::GetSelectedRowKeys(std::vector<CString>& out) {
  out.clear();
  for (const FileViewSelectedRow& row : CountedSelection()) out.push_back(row.key);
}

void CFileView::GetSelectedKeysArray(std::vector<CString>& out) {
  out.clear();
  for (const FileViewSelectedRow& row : CountedSelection())
    if (!row.special) out.push_back(row.path);
}

void CFileView::GetSelectedKeys(std::vector<CString>& out, bool withServerUrls) {
  out.clear();
  const CString servers(kServersMarker);
  for (const FileViewSelectedRow& row : CountedSelection()) {
    // Special rows pass only if they lie under the servers marker; the desktop or computer root,
    // say, is left out.
    if (row.special && row.path.Left(servers.GetLength()) != servers) continue;
    // A server row becomes an address only if its site is found; otherwise its marker path is
    // returned. ItemOf can be dereferenced below because CountedSelection has already dropped rows
    // without a record.
    const CSiteInfo* site = withServerUrls && row.special ? GetSiteOfServerRow(row.row) : nullptr;
    out.push_back(site ? ServerUrlOfRow(*site, *ItemOf(row.row)) : row.path);
  }
}

void CFileView::GetSelectedItemKeys(std::vector<CString>& out) {
  out.clear();
  std::vector<int> rows;
  GetSelectedRows(rows);
  for (int row : rows) {
    if (!ItemOf(row) || !Tree()->IsShown(row)) continue;
    CString key;
    GetItemKey(row, key);
    StripFileBrowserPrefix(key);
    if (!IsSpecialRootKey(key)) out.push_back(key);
  }
}

CString CFileView::ServerUrlOfRow(const CSiteInfo& site, const SiteTreeItem& record) {
  QVVerIR::URI root = site.m_RemoteAccess.RemoteRootURI();
  // The address goes to scripts and menus: never with the password.
  root.SetPassword("");
  // Nothing is put between the parts, so the slashes have to come from the root address and
  // remoteParent.
  return CString(pl::FromUtf8(root.ToString())) + record.remoteParent + record.name;
}

void CFileView::GetSelectedSitePaths(std::vector<CString>& out) { CollectSitePaths(out, SitePathFilter::kInSite); }

void CFileView::GetSelectedPathsNeedingSetup(std::vector<CString>& out, bool needCheckInOut) {
  CollectSitePaths(out, needCheckInOut ? SitePathFilter::kWithoutCheckInOut : SitePathFilter::kWithoutRemote);
}

void CFileView::GetSelectedPathsOutsideSites(std::vector<CString>& out) {
  // With no sites defined every selected path is outside, so the lookup is skipped. This way the
  // paths come as GetSelectedKeys gives them, server rows included and without the backslash
  // CollectSitePaths adds to folders.
  if (CSites::Get().GetCount() == 0) {
    GetSelectedKeys(out, false);
    return;
  }
  CollectSitePaths(out, SitePathFilter::kOutsideSites);
}

void CFileView::CollectSitePaths(std::vector<CString>& out, SitePathFilter filter) {
  out.clear();
  CSites& sites = CSites::Get();
  if (sites.GetCount() == 0 && filter != SitePathFilter::kOutsideSites) return;
  for (const FileViewSelectedRow& row : CountedSelection()) {
    if (row.special) continue;
    const CSiteInfo* site = sites.FindSiteByLocalPath(row.path);
    bool wanted = false;
    switch (filter) {
      case SitePathFilter::kInSite: wanted = site != nullptr; break;
      case SitePathFilter::kWithoutRemote: wanted = site && !site->IsRemoteDefined(); break;
      // A site without a remote side counts here as well, because check-in cannot be set up before
      // there is one.
      case SitePathFilter::kWithoutCheckInOut:
        wanted = site && (!site->IsRemoteDefined() || !site->m_RemoteAccess.m_EnableCheckInOut);
        break;
      case SitePathFilter::kOutsideSites: wanted = site == nullptr; break;
    }
    if (!wanted) continue;
    CString path = row.path;
    // Folders get a final backslash so that receivers can tell them from files. It is added before
    // AddOnce, so duplicates are compared in their final form.
    if (row.folder && path.Right(1) != u"\\") path += u"\\";
    AddOnce(out, path);
  }
}

// False for an empty selection, and as soon as one row is special or belongs to another site.
// Sites are compared by pointer, so it relies on the list giving the same object for each path in
// a site.
bool CFileView::SelectionIsInOneSite() {
  CSites& sites = CSites::Get();
  const std::vector<FileViewSelectedRow> rows = CountedSelection();
  if (sites.GetCount() == 0 || rows.empty()) return false;
  const CSiteInfo* first = rows.front().special ? nullptr : sites.FindSiteByLocalPath(rows.front().path);
  if (!first) return false;
  for (const FileViewSelectedRow& row : rows)
    if (row.special || sites.FindSiteByLocalPath(row.path) != first) return false;
  return true;
}

bool CFileView::SelectionIsInCurrentSite() { return Tree()->GetSelectedCount() > 0; }

// Rows left out by CountedSelection are not examined, so only shown rows can make the answer false
// once something is selected.
bool CFileView::SelectionIsOutsideSites() {
  const std::vector<FileViewSelectedRow> rows = CountedSelection();
  if (Tree()->GetSelectedCount() <= 0) return false;
  CSites& sites = CSites::Get();
  for (const FileViewSelectedRow& row : rows)
    if (row.special || sites.FindSiteByLocalPath(row.path)) return false;
  return true;
}

// Replaces what an earlier call remembered and returns how many keys were kept. The keys keep
// their prefix, because RestoreSelectedKeys searches for them in stored form.
int CFileView::SaveSelectedKeys(bool useCollector) {
  savedSelection_.clear();
  std::vector<int> selected;
  if (useCollector)
    GetSelectedRows(selected);
  else
    GetSelectedItems(selected);
  for (int row : selected) {
    CString key;
    GetItemKey(row, key);
    if (!key.IsEmpty() && !IsSpecialRootKey(key)) savedSelection_.push_back(key);
  }
  return static_cast<int>(savedSelection_.size());
}

int CFileView::RestoreSelectedKeys() {
  CSftTree* tree = Tree();
  // The present selection is cleared only if there is something to put in its place.
  if (!savedSelection_.empty()) SelectItem(-1, FALSE);
  int start = 0;
  for (const CString& key : savedSelection_) {
    // Keys come back in tree order: each search goes on from the last find.
    const int row = FindItemByKey(start, key);
    if (row >= 0) SelectItem(row, TRUE);
    // After a key that is gone the next search starts at the top again, so one deleted file does
    // not keep the later ones from being found.
    start = row >= 0 ? row : 0;
  }
  return tree->GetSelectedCount();
}

void CFileView::UpdateStatusText(int flag) {
  // Calls made below can change the selection and lead back here; the flag ends such a nested call
  // at once.
  if (updatingSelection_) return;
  updatingSelection_ = true;
  std::vector<int> selected;
  const int count = GetSelectedItems(selected);
  int shown = 0;
  ULONGLONG size = 0;
  for (int row : selected) {
    shown += Tree()->IsShown(row) ? 1 : 0;
    const SiteTreeItem* record = ItemOf(row);
    // Folders add nothing to the size, so a selection of folders alone comes to 0.
    if (record && !record->isFolder) size += record->FullSize();
  }
  if (SiteWindowLink* link = CurrentSiteWindowLink()) {
    // With the map shown beside the files it follows the selection.
    if (flag && link->SiteBarMode() == 2) {
      std::vector<CString> sitePaths;
      GetSelectedSitePaths(sitePaths);
      link->SelectPathsInSiteMap(sitePaths);
    }
    link->ActivateView(this, Tree());
  }
  // The tree-list's own handling (focus, the rename click) runs, but the
  // text it would show is the browser's own.
  CSiteFileView::UpdateStatusText(flag);
  // A selection with a size of 0 keeps this single blank, which replaces the old count instead of
  // leaving it on show.
  CString text = u" ";
  if (count <= 0)
    FormatNumberedString(text, kBrowserSelectionStatusText, 0, ULONGLONG{0});
  else if (size >= 1)
    FormatNumberedString(text, kBrowserSelectionStatusText, shown, size);
  // Without a selection the view keeps its own text.
  if (count > 0) statusText = text;
  // The flag must be cleared before SetStatusText, which ignores its text while the flag is set.
  updatingSelection_ = false;
  SetStatusText(text);
}

void CFileView::SetStatusText(const CString& text) {
  // This is how the text set by the base class during UpdateStatusText is held back, leaving the
  // browser's own text to be shown at the end.
  if (!updatingSelection_) CSiteFileView::SetStatusText(text);
}
