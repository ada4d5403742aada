// The file browser as a window among the site window's panes: the request
// to define a site (also the no-site row's link), the see-through labels
// and buttons on it, and the find dialog over the site's files.
#include <optional>

#include "engine/document/search/search_context.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/gdi/afxgdi.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kSiteFilesSearchScope = 3;

}  // namespace

LRESULT CFileView::OnDefineSite(WPARAM, LPARAM) {
  if (SiteWindowLink* link = CurrentSiteWindowLink()) link->EditSites(true, false, -1, 0, -1, true);
  return 0;
}

HBRUSH CFileView::OnCtlColor(CDC* dc, CWnd*, UINT type) {
  if (type != CTLCOLOR_BTN && type != CTLCOLOR_STATIC) return reinterpret_cast<HBRUSH>(Default());
  dc->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CFileView::OnFindInSiteFiles() { OpenFindDialog(kSiteFilesSearchScope, true); }

void CFileView::OnReplaceInSiteFiles() { OpenFindDialog(kSiteFilesSearchScope, false); }

bool CFileView::IsDefineSiteCell(int row, int column) {
  // The link sits in the name column below the no-site row, shown while
  // that row is remembered open.
  const int parent = row >= 0 ? Tree()->GetParentIndex(row) : -1;
  if (parent < 0 || column != ColumnIndexes().name) return false;
  CString parentKey;
  GetItemKey(parent, parentKey);
  return parentKey == kNoSiteMarker && IsExpandedKey(parent);
}

BOOL CFileView::IsCheckedOutLinkCell(int row, int column) {
  return CSiteFileView::IsCheckedOutLinkCell(row, column) || IsDefineSiteCell(row, column);
}

void CFileView::OnButtonDown() {
  std::optional<SiteOperationScope> guard;
  guard.emplace();
  if (!guard->Entered()) return;
  const int row = Tree()->GetCaretIndex();
  const int column = static_cast<int>(Tree()->SendMessage(kTreeKitLastClickedColumn));
  if (IsDefineSiteCell(row, column)) {
    CString text;
    GetLocalizedString(text, u"site/local/defineasite");
    if (CellText(row, column) == text) {
      // The definition dialogs run their own site operations.
      guard.reset();
      OnDefineSite(0, 0);
      guard.emplace();
    }
    NotePlainClick();
    return;
  }
  guard.reset();
  CSiteFileView::OnButtonDown();
}

void CFileView::OnSetFocus(CWnd* previous) {
  // Another browser made meanwhile (and gone) leaves none registered: the
  // site window's pair is not handed a view it does not show.
  if (ProgramFileView())
    CSiteFileView::OnSetFocus(previous);
  else
    CTreeListView::OnSetFocus(previous);
}

void CFileView::OnChildActivates(UINT, NMHDR*, LRESULT* result) {
  ActivateTree();
  if (result) *result = 0;
}
