// The file browser's right click and resize: the script-defined menu that
// fits the row under the pointer, and the column widths kept in its list.
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

void CFileView::OnContextMenu(CWnd* window, CPoint screen) {
  const SiteWindowLink* link = CurrentSiteWindowLink();
  contextMenuName = link && link->IsHostDocked() ? u"TLLocalFilesContext" : u"TLLocalSiteFilesContext";
  // With several rows selected the menu is for all of them, whatever lies
  // under the pointer.
  if (Tree()->m_hWnd && Tree()->GetSelectedCount() <= 1) {
    POINT at{screen.x, screen.y};
    Tree()->ScreenToClient(&at);
    const int row = Tree()->ItemAtPoint(at);
    const SiteTreeItem* record = ItemOf(row);
    if (record && record->isServerItem && record->parentKey == FileBrowserRootKey(kServersMarker))
      contextMenuName = GetSiteOfServerRow(row) ? u"TLLocalSiteFilesServerContext" : u"TLLocalSiteFilesServersContext";
  }
  CSiteFileView::OnContextMenu(window, screen);
}

void CFileView::RelayoutColumns() {
  CSiteFileView::RelayoutColumns();
  // The visible columns take the tree's widths: the first the tree's
  // column 0, the rest from column 2 on, past the hidden key column.
  const std::vector<int> widths = ColumnWidths();
  size_t treeColumn = 0;
  for (FileViewColumn& column : columns_) {
    if (!column.shown) continue;
    column.localWidth = treeColumn < widths.size() ? widths[treeColumn] : 0;
    treeColumn = treeColumn == 0 ? 2 : treeColumn + 1;
  }
}
