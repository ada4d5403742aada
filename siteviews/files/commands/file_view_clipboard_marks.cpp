// Cut and Copy in the file browser: the selected rows' disk and server
// paths go on the view's clipboard; a cut shows each row, and its twin of
// the other key form, with the cut picture of its kind. A row that may not
// be renamed is never cut.
#include <vector>

#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

int CFileView::CutPictureOfRow(int row, const CString& path) {
  const SiteTreeItem* record = ItemOf(row);
  if (!record) return -1;
  if (!record->isFolder) return PictureOfIconKey(IconKeyForPath(path, false, true), path, false);
  constexpr int kClosedCut = 1, kOpenedCut = 3;
  return PictureOfIconKey(GetFolderIconName(path, Tree()->IsExpanded(row) ? kOpenedCut : kClosedCut), path, false);
}

void CFileView::MarkClipboardItems(bool cut) {
  CSftTree* tree = Tree();
  if (!tree->m_hWnd) return;
  TreeWaitCursor wait;
  std::vector<int> selected;
  if (GetSelectedItems(selected) <= 0) return;
  UnmarkClipboardItems(true, true);
  if (Partner()) Partner()->UnmarkClipboardItems(true, true);
  {
    StTreeListViewDisableUpdates quiet(this);
    for (int row : selected) {
      if (!ItemOf(row) || !(tree->IsShown(row) || AcceptsHiddenRow(row))) continue;
      CString key;
      GetItemKey(row, key);
      StripFileBrowserPrefix(key);
      if (cut) {
        if (!CanRename(row)) continue;
        if (const int picture = CutPictureOfRow(row, key); picture != -1) {
          tree->SetImage(row, picture);
          const int twin = FindItemByKey(0, kFileBrowserPrefix + key);
          CString twinKey;
          if (twin >= 0 && twin != row) GetItemKey(twin, twinKey);
          if (twinKey == kFileBrowserPrefix + key) tree->SetImage(twin, picture);
        }
      }
      clipboardKeys.push_back(key);
    }
  }
  tree->UpdateWindow();
}
