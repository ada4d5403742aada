// The listener's events that add rows for items an operation has just made
// (server items and folders of server configurations, local files and
// folders), write a file's dates and permissions into its rows, and
// refresh the pictures an operation changed.
#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_file_time.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "engine/document/core/corvel_doc.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_tree_item.h"
#include "siteviews/remote/listener_rows.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/remote/site_listener.h"

namespace {

// Row keys are written with backslashes, while server paths use slashes.
CString NewRowsBackslashed(CString path) {
  path.Replace(u"/", u"\\");
  return path;
}

// Takes off one character at most: "a/b/" becomes "a/b" and "a/b//" becomes "a/b/". An empty path
// stays empty.
CString NewRowsWithoutTrailing(CString path, const char16_t* last) {
  if (path.Right(1) == last) path = path.Left(path.GetLength() - 1);
  return path;
}

// The plain key wins; the prefixed one is tried when no row has it.
int NewRowsFindOrPrefixed(CSiteFileView* view, const CString& key) {
  const int row = FindRowByExactKey(view, key);
  return row >= 0 ? row : FindRowByExactKey(view, CString(kFileBrowserPrefix) + key);
}

// Rows under a file-browser parent carry its prefix too.
CString NewRowsPrefixOf(CSiteFileView& view, int parent) {
  CString key;
  view.GetItemKey(parent, key);
  return key.Left(CString(kFileBrowserPrefix).GetLength()) == kFileBrowserPrefix ? CString(kFileBrowserPrefix)
                                                                                 : CString();
}

// A server configuration's parent key as the inserted row takes it: no
// trailing backslash, the Servers root named as the server.
CString NewRowsInsertKey(CString parentKey) {
  // The backslash goes because InsertServerRow adds its own when it stores the key.
  parentKey = NewRowsWithoutTrailing(parentKey, u"\\");
  parentKey.Replace(kServersMarker, kServerMarker);
  return parentKey;
}

}  // namespace

// Adds the row for the item text1 in the server folder text9. Nothing happens if the site isn't a
// server configuration, the row is already there, data[0] is zero or the parent has no row.
void SiteListener::AddNamedServerRow(TransferManager& manager) {
  CFileView* local = CFileView::ProgramFileView();
  CSiteInfo* site = manager.site;
  if (!local || !site || !site->m_ServerConfiguration) return;
  const CString& root = site->m_RemoteAccess.m_RemoteDirectory;
  const CString server = CString(kFileBrowserPrefix) + kServerMarker + site->m_SiteName;
  if (FindRowByExactKey(local, NewRowsBackslashed(server + u"/" + manager.text9 + manager.text1)) >= 0) return;
  if (!manager.data[0]) return;
  CString parent = manager.text9;
  // "docs/" becomes "docs", so the parent key ends in the site name and "\docs". The root itself
  // keeps its ending here, as the next step compares with it.
  if (parent != root) parent = NewRowsWithoutTrailing(parent, u"/");
  if (site->m_RemoteAccess.m_AccessType == kAccessLocalFolder && parent == root)
    parent = parent.Left(parent.GetLength() - 1);
  // An empty parent stands for the site's own row, which is filed under kServersMarker; rows below
  // it use kServerMarker.
  const CString parentKey = NewRowsBackslashed(
      parent.IsEmpty() ? CString(kFileBrowserPrefix) + kServersMarker + site->m_SiteName : server + u"/" + parent);
  const int parentRow = FindRowByExactKey(local, parentKey);
  if (parentRow < 0) return;
  // The folder is passed on as it came, with its slash, while the key loses its ending; data[1]
  // holds the file attributes.
  InsertServerRow(*local, parentRow, NewRowsInsertKey(parentKey), manager.text9,
                  NewServerItem{manager.text1, static_cast<DWORD>(manager.data[1])});
}

// With the root "/www/" and text3 "/www/a/b/", the relative path is "a/b", the name "b", the
// parent's relative path "a/", and the parent key ends in the site name and "\a".
void SiteListener::AddServerFolderRow(TransferManager& manager) {
  CFileView* local = CFileView::ProgramFileView();
  CSiteInfo* site = manager.site;
  if (!local || !site || !site->m_ServerConfiguration) return;
  const CString& root = site->m_RemoteAccess.m_RemoteDirectory;
  const CString path = NewRowsWithoutTrailing(manager.text3, u"/");
  // A folder that doesn't lie below the site's root has no place in the tree.
  if (!root.IsEmpty() && path.Left(root.GetLength()) != root) return;
  const CString relative = path.Mid(root.GetLength());
  // Without a slash ReverseFind gives -1, so the name starts at 0 and is the whole relative path.
  const CString name = relative.Mid(relative.ReverseFind(u'/') + 1);
  const CString parentRelative = relative.Left(relative.GetLength() - name.GetLength());
  const CString key = NewRowsBackslashed(
      relative.IsEmpty() ? CString(kFileBrowserPrefix) + kServersMarker + site->m_SiteName
                         : CString(kFileBrowserPrefix) + kServerMarker + site->m_SiteName + u"/" + relative);
  if (FindRowByExactKey(local, key) >= 0) return;
  CString parentKey = key.Left(key.GetLength() - name.GetLength());
  parentKey = NewRowsWithoutTrailing(parentKey, u"\\");
  const CString prefix(kFileBrowserPrefix);
  // No backslash after the prefix means that the parent is the site's own row, whose key carries
  // the other marker. For the folder "a" the parent key is just the marker and the site name.
  if (parentKey.Mid(prefix.GetLength()).Find(u'\\') < 0) parentKey.Replace(kServerMarker, kServersMarker);
  const int parentRow = FindRowByExactKey(local, parentKey);
  if (parentRow < 0) return;
  InsertServerRow(*local, parentRow, NewRowsInsertKey(parentKey), parentRelative,
                  NewServerItem{name, FILE_ATTRIBUTE_DIRECTORY});
}

void SiteListener::AddLocalItemRow(TransferManager& manager, bool bySite) {
  CFileView* local = CFileView::ProgramFileView();
  CSiteInfo* site = manager.site;
  // A tree without rows has no parent to offer. The site is required just for bySite, since the
  // other way doesn't use it.
  if (!local || !local->Tree()->m_hWnd || local->Tree()->GetCount() == 0 || (bySite && !site)) return;
  const CString path = NewRowsWithoutTrailing(manager.text3, u"\\");
  // For "C:\site\a.html" the folder is "C:\site\", and the key of its row is "C:\site".
  const CString folder = path.Left(path.ReverseFind(u'\\') + 1);
  const CString folderKey = NewRowsWithoutTrailing(folder, u"\\");
  int parent = -1;
  CString slashed;
  if (bySite) {
    const bool server = site->m_ServerConfiguration;
    const CString prefix = server ? CString(kFileBrowserPrefix) : CString();
    if (FindRowByExactKey(local, prefix + path) >= 0) return;
    if (!server) {
      // The part below the site's local directory, in server form: with "C:\site\" as that
      // directory, "C:\site\img\" gives "img/". It stays empty for a server configuration.
      slashed = folder.Mid(site->m_LocalDirectory.GetLength());
      slashed.Replace(u"\\", u"/");
    }
    parent = folderKey.IsEmpty() ? 0 : FindRowByExactKey(local, prefix + folderKey);
  } else {
    // Without a site to decide the prefix, a row under either form of the key counts as already
    // present.
    if (NewRowsFindOrPrefixed(local, path) >= 0) return;
    parent = folderKey.IsEmpty() ? 0 : NewRowsFindOrPrefixed(local, folderKey);
  }
  if (parent < 0) return;
  // The prefix is read from the parent row that was found, so the child's key matches the branch
  // it joins.
  InsertLocalFileRow(*local, parent, NewRowsPrefixOf(*local, parent), folder, slashed, path);
}

void SiteListener::ShowFileTimes(TransferManager& manager) {
  CFileView* local = CFileView::ProgramFileView();
  // A negative time means that there is none to show; permissions and the open page are still
  // dealt with below.
  if (local && manager.serverTime >= 0) {
    const FILETIME time = SecondsAsFileTime(manager.serverTime);
    CString text;
    FormatFileTime(&time, text);
    // The server tree holds no rows: only the local one changes.
    if (const int row = FindRowByExactKey(local, manager.text2); row >= 0) SetRowModifiedText(*local, row, text);
  }
  // Zero stands for no permissions, which leaves the server row as it is.
  if (manager.data[0] != 0)
    if (auto* remote = dynamic_cast<CRemFileView*>(local ? local->Partner() : nullptr))
      remote->SetRowPermissions(static_cast<DWORD>(manager.data[0]), &manager.text4);
  // The page open on the file takes the new stamp as its own, so that the
  // editor does not report it changed outside.
  if (CorvelDoc* document = GetSiteCacheHost().FindOpenDocument(manager.text2)) document->RefreshFileStamp();
}

void SiteListener::ShowDateText(TransferManager& manager) {
  CFileView* local = CFileView::ProgramFileView();
  // No check for a missing view is needed: the lookup answers -1 for null, and the view is then
  // not touched.
  if (const int row = FindRowByExactKey(local, manager.text2); row >= 0)
    SetRowModifiedText(*local, row, manager.dateText);
}

void SiteListener::SetRowModifiedText(CFileView& view, int row, const CString& text) {
  SiteTreeItem* item = view.ItemOf(row);
  if (!item) return;
  item->modifiedText = text;
  // The stored time no longer belongs to the new text, so it is overwritten with all ones instead
  // of keeping its old value.
  item->modifiedTime = {0xFFFFFFFF, 0xFFFFFFFF};
  // The column can be absent, with a negative index; the item still keeps the text.
  if (view.ColumnIndexes().modified >= 0) view.SetCellText(row, view.ColumnIndexes().modified, text);
}

void SiteListener::RefreshChangedPictures() {
  CFileView* local = CFileView::ProgramFileView();
  if (!local) return;
  for (const CString& key : local->changedPictureKeys) {
    // The list may name files without the prefix that their rows carry, so both forms are tried.
    const int row = NewRowsFindOrPrefixed(local, key);
    if (row < 0) continue;
    const SiteTreeItem* item = local->ItemOf(row);
    int picture = 0;
    // A row without an item is drawn as a folder, and folders show whether they are open.
    if (!item || item->isFolder)
      picture =
          local->Tree()->IsExpanded(row) ? CSiteFileView::kOpenedFolderPicture : CSiteFileView::kClosedFolderPicture;
    else
      picture = GetFileTypeIconId(key, false);
    local->Tree()->SetImage(row, picture);
  }
  // The server tree's list names rows it does not hold.
}
