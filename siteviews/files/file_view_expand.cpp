/*
 * Opens and closes rows of the file tree, listing a folder's contents only when they are first
 * needed. ToggleExpand handles one row: it changes the remembered keys, swaps the picture and, if
 * the row still holds just a placeholder, has the children listed from disk or server.
 * RestoreExpandedItems then reopens remembered rows that have come into view. Both reach the disk
 * through ScanLocalFolder, which picks the source by the marker at the head of the path and leaves
 * ordinary folders to ScanEntries. The remembered keys are the shared state: a cancelled scan must
 * not leave its key there.
 */
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/shell/shell_drives.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

bool ScanStartsWith(const CString& text, const char16_t* head) { return text.Left(CString(head).GetLength()) == head; }

// Roots and drive rows keep their own pictures; folders below them and
// the desktop files show the folder pictures.
bool ShowsFolderPicture(const CString& bare, bool codeBehindUnit) {
  if (ScanStartsWith(bare, kDesktopFilesMarker)) return true;
  // The backslash test separates drives from folders: "Q:" has none and keeps its drive picture,
  // while "Q:\docs" gets a folder picture.
  return !ScanStartsWith(bare, kDesktopMarker) && !ScanStartsWith(bare, kComputerMarker) &&
         !ScanStartsWith(bare, kNetworkMarker) && bare.Find(u'\\') >= 0 && !codeBehindUnit;
}

}  // namespace

void CFileView::SetFolderImage(int row, const CString& bare, bool opened) {
  SiteTreeItem* record = ItemOf(row);
  if (!record || !ShowsFolderPicture(bare, record->isCodeBehindUnit != 0)) return;
  const CString iconName = GetFolderIconName(bare, opened ? 2 : 0);
  record->imageId = PictureOfIconKey(iconName, bare, false);
  if (record->imageId != -1) Tree()->SetImage(row, record->imageId);
}

// Returns -1 when the listing was cut short, otherwise 0, also for rows that cannot open. With
// keepRedrawOffB set, redraw stays off on return and the caller has to turn it on again.
int CFileView::ToggleExpand(int item, int, int keepRedrawOffB) {
  SiteTreeItem* record = ItemOf(item);
  if (!record || (!record->isFolder && !record->isCodeBehindUnit)) return 0;
  CSftTree* tree = Tree();
  // The remembered keys, not the tree's own state, decide whether this click opens or closes the
  // row.
  const bool wasExpanded = IsExpandedKey(item);
  SetRedraw(FALSE);
  tree->Expand(item, !wasExpanded);
  CString path = record->parentKey + record->name;
  if (path.Right(1) == u"\\") path = path.Left(path.GetLength() - 1);
  if (wasExpanded) {
    ForgetExpandedKey(path);
    CString bare = path;
    StripFileBrowserPrefix(bare);
    SetFolderImage(item, bare, false);
  } else if (record->isFolder) {
    CString bare = path;
    const bool hadPrefix = StripFileBrowserPrefix(bare);
    SetFolderImage(item, bare, true);
    // A network drive's size is asked for only when the drive is opened, and only while its size
    // cell is empty.
    if (bare.GetLength() == 2 && bare[1] == u':' && GetDriveTypeW((bare + u"\\").GetString()) == DRIVE_REMOTE &&
        CellText(item, ColumnIndexes().size).IsEmpty()) {
      ULONGLONG total = 0;
      if (GetDiskFreeSpaceExW((bare + u"\\").GetString(), nullptr, &total, nullptr)) {
        // The 64-bit total is kept in two halves: 5368709120 bytes give a high part of 1 and a low
        // part of 1073741824.
        record->sizeLow = static_cast<DWORD>(total);
        SetSizeHigh(record, static_cast<DWORD>(total >> 32));
        record->sizeText = DiskSizeText(total);
        SetCellText(item, ColumnIndexes().size, record->sizeText);
      }
    }
    // The prefix goes back on before the key is stored, because closing the row forgets the key
    // with its prefix.
    AddFileBrowserPrefix(hadPrefix ? 1 : 0, bare);
    AddExpandedKey(bare);
    // A single dependent that is no real child is a placeholder. It is deleted first, so that the
    // listed rows start directly below the folder at item + 1.
    if (tree->GetDependentCount(item, TRUE) == 1 && !HasRealChildren(item)) {
      tree->DeleteItem(item + 1);
      const int level = tree->GetLevel(item) + 1;
      int result = 0;
      if (record->isServerItem) {
        if (ListServerRowChildren(item + 1, level) < 0) ForgetExpandedKey(bare);
      } else if (HasFileBrowserPrefix(record->Key())) {
        result = ScanLocalFolder(record->Key(), level, item, 1);
      } else {
        result = ListFolder(record->Key(), record->remoteParent + record->name, level, item, 0, 0);
      }
      if (result == -1) {
        // A folder listed only in part is listed anew at its next opening.
        ForgetExpandedKey(bare);
        if (!keepRedrawOffB) SetRedraw(TRUE);
        return -1;
      }
    }
    RestoreExpandedItems();
  } else {
    RefreshItem(item);
    AddExpandedKey(path);
    tree->Expand(item, TRUE);
  }
  if (!keepRedrawOffB) SetRedraw(TRUE);
  return 0;
}

int CFileView::ListFolder(const CString& localPath, const CString&, int, int row, int, int) {
  CString key;
  GetItemKey(row, key);
  // Site rows are listed by the site listing, which no current site reaches.
  if (!HasFileBrowserPrefix(key)) return 0;
  return ScanLocalFolder(localPath, Tree()->GetLevel(row) + 1, row, 1);
}

// The server row is the one just above position. The result is a row position, except that an
// empty or failed server listing passes its zero or negative value through: at position 5, three
// listed rows give 8 and none give 0.
int CFileView::ListServerRowChildren(int position, int level) {
  const SiteTreeItem* record = ItemOf(position - 1);
  if (!record) return position;
  if (record->parentKey == FileBrowserRootKey(kServersMarker) && record->name.IsEmpty())
    return InsertServerItems(position, level, CString());
  CSiteInfo* site = GetSiteOfServerRow(position - 1);
  if (!site) return position;
  ServerFolderListing listing;
  listing.site = site;
  listing.serverTop = record->parentKey == FileBrowserRootKey(kServersMarker);
  listing.parentKey = listing.serverTop ? record->name : record->Key();
  listing.remoteFolder = listing.serverTop ? CString() : record->remoteParent + record->name;
  listing.level = level;
  listing.parentIndex = position - 1;
  const int listed = ListServerFolder(listing);
  return listed > 0 ? listed + position : listed;
}

// The folder must end in a backslash, since the search pattern is made by appending "*". Both
// insertAt and count carry on from the caller's values, so several folders can be listed one after
// another under the same row.
void CFileView::ScanEntries(const CString& folder, bool prefixed, int level, int& insertAt, int& count,
                            bool reportProgress, bool& cancelled) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((folder + u"*").GetString(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  SiteStatusReporter& status = GetSiteStatusDialog();
  do {
    if (reportProgress) {
      status.ShowIfDue();
      if (status.IsCancelled()) {
        cancelled = true;
        break;
      }
    }
    // In a do-while loop, continue still evaluates the condition, so the search moves on to the
    // next entry.
    if (IsLeftOutOfFolderScan(CString(entry.cFileName), entry.dwFileAttributes)) continue;
    count += AddFileSystemRow(FileBrowserKeyPrefix(prefixed ? 1 : 0), folder, CString(), entry, level, insertAt);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// A result of -1 means the user cancelled. Other values are a row count or an insert position
// depending on the branch, so callers should only test for -1.
int CFileView::ScanLocalFolder(const CString& path, int level, int folderRow, int) {
  CString folder = path;
  const bool prefixed = StripFileBrowserPrefix(folder);
  CString bare = folder;
  if (bare.Right(1) == u"\\") bare = bare.Left(bare.GetLength() - 1);
  // For a drive the backslash matters: "Q:*" would search the drive's current directory, "Q:\*"
  // its root.
  if (folder.Right(1) != u"\\") folder += u"\\";
  int insertAt = folderRow + 1;
  int count = 0;
  int result = 0;
  bool cancelled = false;
  if (ScanStartsWith(folder, kDesktopFilesMarker)) {
    AnyFolderExists();
    for (CString desktop : desktopFolders_) {
      if (desktop.Right(1) != u"\\") desktop += u"\\";
      ScanEntries(desktop, prefixed, level, insertAt, count, false, cancelled);
    }
    result = count;
  } else if (ScanStartsWith(folder, kNetworkMarker)) {
    result = prefixed ? ListShellFolder(FileBrowserKeyPrefix(1), insertAt, level) : insertAt;
  } else if (ScanStartsWith(folder, kComputerMarker)) {
    result = InsertDriveItems(insertAt, level, CString());
  } else if (ScanStartsWith(folder, kServersMarker) || ScanStartsWith(folder, kServerMarker)) {
    result = ListServerRowChildren(insertAt, level);
  } else {
    CString statusText;
    FormatLocalizedString(statusText, u"site/local/gettinglocaldir", bare.Mid(bare.ReverseFind(u'\\') + 1));
    // Scans started quietly during a drag or for feedback show no progress and therefore cannot be
    // cancelled.
    const bool report = !quietDragExpand && !quietFeedbackExpand;
    SiteStatusReporter& status = GetSiteStatusDialog();
    if (report) {
      status.BeginOperation(2, AfxGetMainWnd());
      status.SetProgress(-1, -1);
      status.SetFileName(statusText);
    }
    ScanEntries(folder, prefixed, level, insertAt, count, report, cancelled);
    if (report) status.EndOperation();
    result = cancelled ? -1 : count;
  }
  CSftTree* tree = Tree();
  tree->Expand(folderRow, FALSE);
  tree->Expand(folderRow, TRUE);
  SetFolderImage(folderRow, bare, true);
  // Only a completed listing is remembered. A negative result without a cancel becomes insertAt,
  // so that it is not taken for one.
  if (result >= 0)
    AddExpandedKey(CString(kFileBrowserPrefix) + bare);
  else
    result = cancelled ? -1 : insertAt;
  if (tree->SendMessage(kTreeKitColumns) > 0) SortChildrenOf(folderRow);
  return result;
}

// Works on its own list of keys, because the scans add to the remembered ones meanwhile. Rows are
// looked up afresh for each key, since every listing shifts the rows below it. A key whose parent
// has not been listed yet is not found and is skipped, so parents have to come before their
// children.
void CFileView::RestoreExpandedItems() {
  std::vector<CString> keys;
  GetExpandedKeys(keys);
  CSftTree* tree = Tree();
  for (const CString& key : keys) {
    const int row = FindItemByKey(0, key);
    if (row < 0 || !tree->IsShown(row)) continue;
    SiteTreeItem* record = ItemOf(row);
    if (record && record->isCodeBehindUnit) {
      RefreshItem(row);
    } else if (tree->GetDependentCount(row, TRUE) == 1 && !HasRealChildren(row)) {
      tree->DeleteItem(row + 1);
      if (!record) continue;
      if (HasFileBrowserPrefix(record->Key()))
        ScanLocalFolder(record->Key(), tree->GetLevel(row) + 1, row, 1);
      else
        ListFolder(record->Key(), record->remoteParent + record->name, tree->GetLevel(row) + 1, row, 0, 0);
    }
    tree->Expand(row, TRUE);
  }
  RecomputeHorizontalExtent();
}
