/*
 * Opens and closes rows of the site tree, lists a folder's contents when it is first opened, and
 * carries selection and cloaking over whole branches. The list of expanded keys, not the tree,
 * decides what counts as open: ToggleExpand edits it and RestoreExpandedItems replays it on the
 * rows. ExpandAll and SetItemCloaked open folders through ToggleExpand, where -1 means a listing
 * failed. Row numbers shift whenever rows are added or removed, so the loops depend on their
 * direction and bounds.
 */
#include <algorithm>

#include "siteviews/files/site_file_view.h"
#include "siteviews/files/site_window_link.h"

// Says nothing of how many rows there are; callers also check for exactly one dependent row before
// they take row + 1 for the placeholder.
bool CSiteFileView::IsPlaceholderOnly(int row) { return !HasRealChildren(row); }

int CSiteFileView::ToggleExpand(int item, int keepRedrawOffA, int keepRedrawOffB) {
  if (Editor()) {
    EndInPlaceEdit();
    if (Editor()) return 0;
  }
  SiteTreeItem* record = ItemOf(item);
  if (!record || (!record->isFolder && !record->isCodeBehindUnit)) return 0;
  CSftTree* tree = Tree();
  const bool expanding = !IsExpandedKey(item);
  SetRedraw(FALSE);
  tree->Expand(item, expanding);
  CString key;
  GetItemKey(item, key);
  if (item == 0 && key.IsEmpty()) key = u"/";
  if (expanding && record->isFolder) {
    const int children = tree->GetDependentCount(item, TRUE);
    if (children == 1 && IsPlaceholderOnly(item)) tree->DeleteItem(item + 1);
    // A folder already listed keeps its rows and is not listed again. An empty one has no rows to
    // keep, so each opening lists it anew.
    if (tree->GetDependentCount(item, TRUE) == 0) {
      const CString path = record->parentKey + record->name;
      const int listed = path.IsEmpty() ? FillTree(0)
                                        : ListFolder(path, record->remoteParent + record->name,
                                                     tree->GetLevel(item) + 1, item, 0, keepRedrawOffA);
      if (listed == -1) {
        // Redraw comes back on whatever the flags say, and the key was not yet added, so the
        // folder does not count as open.
        SetRedraw(TRUE);
        RestoreExpandedItems();
        return -1;
      }
      tree->Expand(item, TRUE);
    }
    Tree()->SetImage(item, GetOpenFolderImage());
    AddExpandedKey(key);
    RestoreExpandedItems();
  } else if (expanding) {
    RefreshItem(item);
    AddExpandedKey(key);
    tree->Expand(item, TRUE);
  } else {
    const int at = FindExpanded(key, 0);
    if (at >= 0) RemoveExpandedAt(at);
    if (record->isFolder) Tree()->SetImage(item, GetClosedFolderImage());
  }
  if (!keepRedrawOffA && !keepRedrawOffB) SetRedraw(TRUE);
  return 0;
}

void CSiteFileView::RestoreExpandedItems() {
  std::vector<CString> keys;
  GetExpandedKeys(keys);
  CSftTree* tree = Tree();
  // Keys are taken in their stored order. One whose row is missing or not shown is passed over, so
  // a nested folder reopens only if its parent is open by then.
  for (const CString& key : keys) {
    const int row = FindItemByKey(0, key);
    SiteTreeItem* record = ItemOf(row);
    if (!record || !tree->IsShown(row)) continue;
    if (!record->isFolder) {
      if (!record->isCodeBehindUnit) continue;
      RefreshItem(row);
    } else if (tree->GetDependentCount(row, TRUE) == 1 && IsPlaceholderOnly(row)) {
      tree->DeleteItem(row + 1);
      if (ListFolder(record->parentKey + record->name, record->remoteParent + record->name, tree->GetLevel(row) + 1,
                     row, 0, 0) == -1)
        return;
    }
    tree->Expand(row, TRUE);
  }
}

int CSiteFileView::ExpandAll(int row, BOOL force, BOOL skipCloaked) {
  CSftTree* tree = Tree();
  SiteTreeItem* record = ItemOf(row);
  if (record && !IsExpandedKey(row) && (force || ShouldExpandFolder(record)) && ToggleExpand(row, TRUE, TRUE) == -1)
    return -1;
  const SiteWindowLink* link = CurrentSiteWindowLink();
  const int level = tree->GetLevel(row);
  int result = 0;
  // Goes from the bottom up, since opening row i adds its rows below it: with folders at 1 and 3,
  // opening 3 first leaves 1 in place.
  for (int i = row + tree->GetDependentCount(row, TRUE); i > row; --i) {
    if (link && link->IsStopRequested()) break;
    tree->SelectItem(i, FALSE);
    SiteTreeItem* child = ItemOf(i);
    if (tree->GetLevel(i) != level + 1 || !child || !child->isFolder || (skipCloaked && child->cloaked)) continue;
    result = ExpandAll(i, force, skipCloaked);
    if (result == -1) break;
  }
  return result;
}

int CSiteFileView::ExpandSelected(BOOL force, BOOL skipCloaked) {
  std::vector<int> selected;
  GetSelectedItems(selected);
  const SiteWindowLink* link = CurrentSiteWindowLink();
  int result = 0;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (link && link->IsStopRequested()) break;
    SiteTreeItem* record = ItemOf(*it);
    if (*it != 0 && !(record && record->isFolder && Tree()->IsShown(*it))) continue;
    result = ExpandAll(*it, force, skipCloaked);
    if (result == -1) break;
  }
  return result;
}

int CSiteFileView::GetSelectedRows(std::vector<int>& rows) {
  std::vector<int> selected;
  GetSelectedItems(selected);
  rows.clear();
  auto addOnce = [&](int row) {
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  };
  for (int row : selected) {
    SiteTreeItem* record = ItemOf(row);
    addOnce(row);
    if (!record || !record->isCodeBehindUnit) continue;
    RefreshItem(row);
    // A unit takes its single dependent row along: selecting 5, or 5 and 6, gives 5, 6 both times.
    if (Tree()->GetDependentCount(row, FALSE) == 1 && ItemOf(row + 1)) addOnce(row + 1);
  }
  return static_cast<int>(rows.size());
}

void CSiteFileView::SetItemCloaked(int row, int state) {
  SiteTreeItem* record = ItemOf(row);
  if (row == -1 || !record) return;
  // Without a current site nothing decides for a row: it is not cloaked.
  record->cloaked = state == 1 ? 1 : 0;
  record->skip = record->cloaked != 0;
  CSftTree* tree = Tree();
  if (!record->isFolder) {
    if (!record->isCodeBehindUnit) return;
    RefreshItem(row);
  } else if (!tree->IsExpanded(row)) {
    if (tree->GetDependentCount(row, TRUE) == 1 && IsPlaceholderOnly(row)) return;
    if (ToggleExpand(row, TRUE, TRUE) == -1) return;
  }
  const int level = tree->GetLevel(row);
  // State 2 on a folder stores 0 and passes 2 down; state 1 stores 1 and passes 1.
  const int childState = record->cloaked ? 1 : state;
  // The bound is read again each turn because a child opened on the way adds rows.
  for (int i = row + 1; i <= row + tree->GetDependentCount(row, TRUE); ++i)
    if (tree->GetLevel(i) == level + 1) SetItemCloaked(i, childState);
}

void CSiteFileView::SetPathCloaked(const CString& path, int state) {
  const int row = FindItemByKey(0, path);
  std::vector<CString> expanded;
  // SetItemCloaked opens closed folders to reach their rows, which adds their keys; the list taken
  // here is put back afterwards.
  GetExpandedKeys(expanded);
  SetItemCloaked(row, state);
  SetExpandedKeys(expanded);
}
