// The file browser's watched folders: armed while the program is in the
// background, checked when the site window is used again.
#include "platform/fs/change_notification.h"
#include "platform/fs/file_find.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

// A text shorter than the head does not match, since Left then gives back the whole shorter text.
bool WatchStartsWith(const CString& text, const char16_t* head) { return text.Left(CString(head).GetLength()) == head; }

// Takes off a single backslash, "Q:\" to "Q:", because RefreshLocalFolder adds its own "\*" and
// looks rows up by keys without the ending. An empty path comes back unchanged.
CString WithoutTrailingBackslash(const CString& path) {
  return path.Right(1) == u"\\" ? path.Left(path.GetLength() - 1) : path;
}

}  // namespace

// Builds the watch list anew from the remembered expanded keys. A key whose row is gone or hidden
// gets no watch, and neither does a path left empty by the marker cases below.
void CFileView::ArmFolderWatches() {
  watches_.clear();
  std::vector<CString> keys;
  GetExpandedKeys(keys);
  // The result is not used here; RefreshLocalFolder makes the same call right before it reads
  // desktopFolders_, which is read below.
  AnyFolderExists();
  bool desktopFilesTaken = false;
  CSftTree* tree = Tree();
  for (const CString& key : keys) {
    const int row = FindItemByKey(0, key);
    const SiteTreeItem* record = row >= 0 && tree->IsShown(row) ? ItemOf(row) : nullptr;
    if (!record) continue;
    CString path = record->parentKey + record->name;
    // A row without the browser prefix has no disk path in its key, so the path is taken from the
    // text of its key column.
    if (!HasFileBrowserPrefix(path)) {
      path = CellText(row, ColumnIndexes().key);
    } else {
      StripFileBrowserPrefix(path);
      if (WatchStartsWith(path, kDesktopMarker)) {
        path.Empty();
      } else if (WatchStartsWith(path, kDesktopFilesMarker)) {
        // Only the first desktop-files folder is watched.
        if (desktopFilesTaken || desktopFolders_.empty())
          path.Empty();
        else
          path = desktopFolders_.front() + path.Mid(CString(kDesktopFilesMarker).GetLength());
        desktopFilesTaken = true;
      }
    }
    if (path.IsEmpty()) continue;
    // The backslash matters for a drive: "Q:" alone would mean the current folder on that drive,
    // "Q:\" is its root.
    if (path.Right(1) != u"\\") path += u"\\";
    // FALSE leaves subfolders out of the watch, so each expanded folder needs one of its own.
    const HANDLE handle = FindFirstChangeNotificationW(path.GetString(), FALSE, kWatchedFolderChanges);
    // A folder that cannot be watched is passed over without a message, and its changes are then
    // not noticed by the check.
    if (handle != INVALID_HANDLE_VALUE) watches_.emplace_back(key, handle);
  }
}

LRESULT CFileView::OnCheckWatchedFolders(WPARAM, LPARAM) {
  // The list is moved out before the walk, so one arming serves one check and the refreshes below
  // do not work on the list being read.
  std::vector<WatchRecord> watches = std::move(watches_);
  watches_.clear();
  CSftTree* tree = Tree();
  for (const WatchRecord& watch : watches) {
    if (!watch.Fired() || ColumnIndexes().key < 0) continue;
    // The row is looked up again for each watch, as a refresh earlier in this loop may have
    // deleted and added rows above it.
    const int row = FindItemByKey(0, watch.Key());
    const SiteTreeItem* record = row >= 0 && tree->IsShown(row) ? ItemOf(row) : nullptr;
    if (!record || !HasFileBrowserPrefix(record->parentKey)) continue;
    CString path = record->parentKey + record->name;
    StripFileBrowserPrefix(path);
    RefreshLocalFolder(WithoutTrailingBackslash(path));
  }
  SetRedraw(TRUE);
  return 0;
}

// Removes the rows below the given one and their records, and leaves the row itself with its
// record in place.
void CFileView::DeleteChildRows(int row) {
  CSftTree* tree = Tree();
  const int count = tree->GetDependentCount(row, TRUE);
  // Goes from the last descendant upwards, so the indexes still to be visited do not shift.
  for (int i = row + count; i > row; --i) {
    delete RecordOf(i);
    // The tree's pointer to the freed record is cleared before the row goes, so handling the
    // deletion cannot reach freed memory.
    tree->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(i), 0);
    tree->DeleteItem(i);
  }
}

// Returns how many folder rows matched the path, including those left as they were because they
// had not been listed or could not be read.
int CFileView::RefreshLocalFolder(const CString& path) {
  if (path.IsEmpty()) return 0;
  CSftTree* tree = Tree();
  int counted = 0;
  // The same folder may be shown under its plain path and under the prefixed key, "Q:\open" and
  // "::FB::Q:\open", so both are tried.
  for (const CString& key : {path, CString(kFileBrowserPrefix) + path}) {
    const int row = FindItemByKey(0, key);
    SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
    if (!record || !record->isFolder) continue;
    ++counted;
    // A folder never listed is listed when it is first opened.
    if (tree->GetDependentCount(row, TRUE) == 1 && !HasRealChildren(row)) continue;
    // Only rows below this one are deleted, so record stays valid for the listing that follows.
    DeleteChildRows(row);
    CString pattern = path + u"\\*";
    if (WatchStartsWith(pattern, kDesktopFilesMarker) && AnyFolderExists() && !desktopFolders_.empty())
      pattern = desktopFolders_.front() + pattern.Mid(CString(kDesktopFilesMarker).GetLength());
    WIN32_FIND_DATAW found{};
    // The search only finds out whether the folder can be read; its first entry is not used, and
    // the listing is done by the calls below.
    const HANDLE search = FindFirstFileW(pattern.GetString(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    const int level = tree->GetLevel(row) + 1;
    // A folder remembered as expanded is listed now, and its remembered subfolders are opened
    // again afterwards. Another one gets just a placeholder, which keeps its expand button and
    // leaves the listing to the next opening.
    if (FindExpanded(record->Key(), 0) >= 0) {
      if (HasFileBrowserPrefix(record->Key())) {
        ScanLocalFolder(record->Key(), level, row, 1);
      } else {
        ListFolder(record->Key(), record->remoteParent + record->name, level, row, 0, 0);
      }
      RestoreExpandedItems();
    } else {
      InsertPlaceholder(row, level);
    }
    FindClose(search);
  }
  return counted;
}
