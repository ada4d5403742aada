#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "siteviews/files/file_view.h"

void CFileView::OnSelectNewerLocal() {
  std::vector<CString> newer;
  std::vector<CString> second;
  if (CSiteFileView* server = Partner()) {
    server->OnUpdate(nullptr, 0, nullptr);
    server->EnsureSelection();
  }
  OnUpdate(nullptr, 0, nullptr);
  EnsureSelection();
  FindNewerLocalFiles(newer, 0, second, 0);
  SetRedraw(FALSE);
  SelectItemsByPath(newer, nullptr, ColumnIndexes().key);
  SetRedraw(TRUE);
  FocusTree();
}

// The comparison is of the current site's local files with their server
// copies; the site list keeps no current site.
void CFileView::FindNewerLocalFiles(std::vector<CString>&, int, std::vector<CString>&, int) { WaitCursorScope wait; }
