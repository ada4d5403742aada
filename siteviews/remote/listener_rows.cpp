/*
 * Finds rows by exact key and inserts new ones below a parent whose children are already listed.
 * Both insertions work out the place after the parent's last descendant, add the row one level
 * deeper and then open the parent. A server row is built from the name and attributes passed in,
 * with the current time; a local row is read from the disk and refused when nothing is there.
 */
#include "siteviews/remote/listener_rows.h"

#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "platform/base/time/wintime.h"
#include "platform/fs/file_find.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_tree_item.h"

int FindRowByExactKey(CSiteFileView* view, const CString& key) {
  if (!view || !view->Tree()->m_hWnd) return -1;
  const int row = view->FindItemByKey(0, key);
  if (row < 0) return -1;
  CString found;
  view->GetItemKey(row, found);
  return found == key ? row : -1;
}

namespace {

// Where a new child of the parent goes: after its last descendant; -1 past
// the last row.
int ListenerRowsChildPosition(CSftTree& tree, int parent) {
  // With the parent in row 3 at level 1, rows 4 and 5 at levels 2 and 3 and row 6 back at level 1,
  // the new row goes to 6. If the tree ended at row 5, the answer would be -1.
  const int level = tree.GetLevel(parent) + 1;
  int position = parent + 1;
  while (position < tree.GetCount() && tree.GetLevel(position) >= level) ++position;
  return position >= tree.GetCount() ? -1 : position;
}

}  // namespace

int InsertServerRow(CFileView& view, int parent, const CString& parentKey, const CString& remoteFolder,
                    const NewServerItem& item) {
  CSftTree* tree = view.Tree();
  if (parent < 0 || !tree->m_hWnd || !view.HasRealChildren(parent)) return -1;
  const int level = tree->GetLevel(parent) + 1;
  const int position = ListenerRowsChildPosition(*tree, parent);
  auto* record = new SiteTreeItem;
  record->name = item.name;
  record->SetIsFolder((item.attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0);
  record->isServerItem = 1;
  // The caller's key comes without a trailing backslash; it is added here.
  record->parentKey = parentKey + u"\\";
  record->remoteParent = remoteFolder;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  record->modifiedTime = now;
  record->imageId = record->isFolder ? view.GetClosedFolderImage() : GetFileTypeIconId(item.name, false);
  const int row = view.InsertItem(record, level, position, {}, false, false);
  view.SetCellText(row, view.ColumnIndexes().key, record->Key());
  record->row = row;
  if (!tree->IsExpanded(parent)) tree->Expand(parent, TRUE);
  return row;
}

int InsertLocalFileRow(CFileView& view, int parent, const CString& keyPrefix, const CString& folder,
                       const CString& remoteFolder, const CString& path) {
  CSftTree* tree = view.Tree();
  if (parent < 0 || !tree->m_hWnd || !view.HasRealChildren(parent)) return -1;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(path.GetString(), &entry);
  if (search == INVALID_HANDLE_VALUE) return -1;
  FindClose(search);
  int position = ListenerRowsChildPosition(*tree, parent);
  // Taken before the row is added: when appending, the old row count is the index of the new row.
  const int at = position < 0 ? tree->GetCount() : position;
  if (!view.AddFileSystemRow(keyPrefix, folder, remoteFolder, entry, tree->GetLevel(parent) + 1, position)) return -1;
  if (!tree->IsExpanded(parent)) tree->Expand(parent, TRUE);
  return at;
}
