/*
 * Keeps the overlay pictures of local rows in step with check-out state and the read-only
 * attribute on disk, and clears that attribute for the selected files and folders. The command
 * handler turns row keys into disk paths, clears single files itself and hands folders to a
 * recursive walk. Both then refresh the marks of each path they tried to change, which reads the
 * disk again. The enabling handler looks at the same selection but changes nothing.
 */
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/cmd_target.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kMarksMineOverlay = 6154;
constexpr int kMarksOtherOverlay = 6157;
constexpr int kMarksReadOnlyOverlay = 6155;
constexpr int kMarksNobodyText = 7045;

bool MarksFileIsReadOnly(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path.GetString());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
  // count as read-only.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

void CFileView::RefreshLocalMarks(CString path) {
  StripFileBrowserPrefix(path);
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path);
  const bool checkInOut = site && site->m_RemoteAccess.m_EnableCheckInOut;
  // A row may be keyed by the bare path or by the prefixed one, so both forms are looked up and a
  // missing row is skipped.
  for (const CString& key : {path, CString(kFileBrowserPrefix) + path}) {
    if (ColumnIndexes().key < 0) return;
    const int row = FindItemByKey(0, key);
    if (row < 0) continue;
    const bool readOnly = MarksFileIsReadOnly(path);
    SiteTreeItem* record = ItemOf(row);
    if (!record) continue;
    // The first match wins: a read-only file locked by another owner gets 6157 while check in/out
    // is enabled, but 6155 when it is not, because lock data is then ignored.
    if (checkInOut && record->checkedOutByMe)
      record->overlay = kMarksMineOverlay;
    else if (checkInOut && !record->lockOwner.IsEmpty() && record->lockOwner != u"?" &&
             record->lockOwner != LookupNumberedString(kMarksNobodyText))
      record->overlay = kMarksOtherOverlay;
    else if (readOnly)
      record->overlay = kMarksReadOnlyOverlay;
    else
      record->overlay = 0;
    Tree()->Invalidate();
  }
}

void CFileView::MakeFolderWritable(const CString& folder) {
  CString pattern = folder;
  if (pattern.Right(1) != u"\\") pattern += u"\\";
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((pattern + u"*").GetString(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const CString name(entry.cFileName);
    // Walking into "." would recurse into the same folder without end, and ".." would leave the
    // tree.
    if (name == u"." || name == u"..") continue;
    const CString path = folder + u"\\" + name;
    // A link is taken as it is (never read-only), never followed out of
    // the walked tree.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      MakeFolderWritable(path);
      continue;
    }
    const DWORD attributes = GetFileAttributesW(path.GetString());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    // Only the read-only bit goes; attributes 0x21 become 0x20, so hidden, system and archive
    // flags survive.
    SetFileAttributesW(path.GetString(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    UpdateStatusText(1);
    RefreshLocalMarks(path);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

void CFileView::OnMakeWritableRows() {
  CTreeListView::FocusTree();
  TreeWaitCursor wait;
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  std::vector<int> rows;
  GetSelectedItems(rows);
  for (int row : rows) {
    const SiteTreeItem* record = ItemOf(row);
    if (!record || !CanHaveNewChildren(row)) continue;
    CString key;
    GetItemKey(row, key);
    CString path = key;
    StripFileBrowserPrefix(path);
    if (record->isFolder) {
      MakeFolderWritable(path);
      continue;
    }
    const DWORD attributes = GetFileAttributesW(path.GetString());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) continue;
    SetFileAttributesW(path.GetString(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    UpdateStatusText(1);
    // The key may still carry its prefix here, since the refresh strips it before reading the
    // disk.
    RefreshLocalMarks(key);
  }
}

void CFileView::OnUpdateMakeWritable(CCmdUI* cmdUI) {
  std::vector<int> rows;
  GetSelectedItems(rows);
  bool special = false;
  bool readOnlyFile = false;
  bool folderMet = false;
  for (int row : rows) {
    const SiteTreeItem* record = ItemOf(row);
    if (record && record->isFolder) folderMet = true;
    CString key;
    GetItemKey(row, key);
    StripFileBrowserPrefix(key);
    // A key without a backslash, such as a bare "C:", is treated like the marker rows and disables
    // the command.
    bool specialKey = key.Find(u'\\') < 0;
    for (const char16_t* marker : {kNoSiteMarker, kDesktopMarker, kDesktopFilesMarker, kComputerMarker, kNetworkMarker})
      specialKey = specialKey || key.Left(CString(marker).GetLength()) == marker;
    if (specialKey) {
      special = true;
      break;
    }
    // The directory test keeps a read-only folder from counting as a file.
    if (MarksFileIsReadOnly(key) && !(GetFileAttributesW(key.GetString()) & FILE_ATTRIBUTE_DIRECTORY)) {
      readOnlyFile = true;
      break;
    }
    // A folder is enough to enable the command; its contents are not searched here.
    if (folderMet) break;
  }
  cmdUI->Enable(!rows.empty() && !special && (readOnlyFile || folderMet));
}
