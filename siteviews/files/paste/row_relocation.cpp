// Rows follow their moved items without a new listing: the row and its
// subtree are keyed anew and go as one block to the end of the target
// folder's subtree, keeping their order, pictures and open folders.
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

// One row of the moved block, held while the row is out of the tree. The level is already the new
// one, an image of -1 means no picture is set, and the record is only pointed at, not copied.
struct RelocatedRowCopy {
  TreeItemRecord* record = nullptr;
  int level = 0;
  bool expanded = false;
  int image = -1;
  std::vector<CString> texts;
};

}  // namespace

// Works out where a dropped row goes. A folder or configuration row takes it one level below
// itself; a file row stands for the folder it lies in, so the level is the file's own. A row
// without a record takes it at level 1.
CFileView::MoveTarget CFileView::MoveTargetOf(int row, CSiteInfo* serverSite) {
  MoveTarget target;
  target.row = row;
  CSftTree* tree = Tree();
  const SiteTreeItem* record = ItemOf(row);
  const bool configurationRow = record && record->parentKey == FileBrowserRootKey(kServersMarker);
  if (!record) {
    target.folderRow = row;
    target.level = 1;
    if (row >= 0 && !tree->IsExpanded(row)) ToggleExpand(row, 0, 0);
    return target;
  }
  if (record->isFolder || configurationRow) {
    target.folderRow = row;
    target.level = tree->GetLevel(row) + 1;
    if (!tree->IsExpanded(row)) ToggleExpand(row, 0, 0);
    target.keyFolder = record->parentKey + record->name + u"\\";
    // The configuration's own row stands for the server's root folder.
    target.remoteFolder = configurationRow ? CString() : record->remoteParent + record->name + u"/";
  } else {
    target.folderRow = tree->GetParentIndex(row);
    target.level = tree->GetLevel(row);
    target.keyFolder = record->parentKey;
    target.remoteFolder = record->remoteParent;
  }
  // For a server the key is built from the full remote path instead of the row's key. It must end
  // in a backslash, because RelocateRow joins the item's name directly to it.
  if (serverSite) {
    target.keyFolder = ServerPathToKey(RemoteRootOf(*serverSite) + target.remoteFolder, serverSite);
    if (target.keyFolder.Right(1) != u"\\") target.keyFolder += u"\\";
  }
  return target;
}

// The target folder must lie outside the moved subtree, since the index correction below counts on
// the folder surviving the deletion. A row without a record is left alone.
void CFileView::RelocateRow(int row, const MoveTarget& target) {
  SiteTreeItem* moved = ItemOf(row);
  if (!moved) return;
  CSftTree* tree = Tree();
  const CString oldKey = moved->Key();
  const CString newKey = target.keyFolder + moved->name;
  // This runs while the record still holds its old parents, as both the old key and the old remote
  // path are made from them.
  RekeySubtree(row, oldKey, newKey, moved->remoteParent + moved->name, target.remoteFolder + moved->name);
  if (const int at = FindExpanded(oldKey, 0); at >= 0) ReplaceExpandedKey(at, newKey);
  moved->parentKey = target.keyFolder;
  moved->remoteParent = target.remoteFolder;
  SetCellText(row, ColumnIndexes().key, newKey);

  const int last = row + tree->GetDependentCount(row, TRUE);
  // The whole block shifts by the same amount. A row at level 3 going to level 2 gives -1, so its
  // child at 4 lands at 3.
  const int shift = target.level - tree->GetLevel(row);
  const int columns = static_cast<int>(tree->SendMessage(kTreeKitColumns));
  std::vector<RelocatedRowCopy> block;
  for (int i = row; i <= last; ++i) {
    RelocatedRowCopy copy;
    copy.record = RecordOf(i);
    copy.level = tree->GetLevel(i) + shift;
    copy.expanded = tree->IsExpanded(i) != FALSE;
    copy.image = tree->GetImage(i);
    for (int column = 0; column < columns; ++column) copy.texts.push_back(CellText(i, column));
    // The record is taken off the old row before that row is deleted, because the block still
    // points at it and hands it to the new row.
    tree->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(i), 0);
    block.push_back(copy);
  }
  const int oldParent = tree->GetParentIndex(row);
  tree->DeleteItem(row);
  const int removed = last - row + 1;
  // A parent stands above its children, so its index is still good after the deletion. Left
  // without children, it is closed.
  if (oldParent >= 0 && tree->GetDependentCount(oldParent, FALSE) == 0) tree->Expand(oldParent, FALSE);

  int folder = target.folderRow;
  // A folder below the block moves up by the rows removed. With row 4 and two dependents, 3 rows
  // go, and a folder at 10 is then at 7.
  if (folder > row) folder -= removed;
  int at = folder < 0 ? tree->GetCount() : folder + tree->GetDependentCount(folder, TRUE) + 1;
  for (const RelocatedRowCopy& copy : block) {
    const int item =
        tree->InsertItem(copy.texts.empty() ? u"" : copy.texts[0].GetString(), at >= tree->GetCount() ? -1 : at);
    tree->SetLevel(item, copy.level);
    for (int column = 1; column < static_cast<int>(copy.texts.size()); ++column)
      SetCellText(item, column, copy.texts[static_cast<size_t>(column)]);
    tree->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(copy.record));
    // The record keeps its own row number, which has to follow the new place.
    if (copy.record) copy.record->itemIndex = item;
    if (copy.image != -1) tree->SetImage(item, copy.image);
    tree->Expand(item, copy.expanded);
    at = item + 1;
  }
  if (folder >= 0) tree->Expand(folder, TRUE);
}
