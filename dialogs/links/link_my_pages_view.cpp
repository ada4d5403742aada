/*
 * Puts a two-column list in place of the form's slot control and fills it from the active page's
 * file states and the workspace's recent pages. Each row carries in its item data an index into a
 * vector of decoded addresses, which is how a selected row becomes a link address and a given
 * address finds its row. A click proposes the row to the dialog and previews it. Until the list
 * window exists, there is no selection and the address is empty.
 */
#include "dialogs/links/link_my_pages_view.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/strings/string_tables.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr int kTitleColumnWidth = 300;
constexpr int kStatusColumnWidth = 160;
constexpr DWORD kFullRowSelect = 0x20;

// Another site's pages are left out when the current page's site shares
// its settings.
bool IsListedSite(CSiteInfo* currentSite, const CString& address) {
  // With no known current site, or one without shared settings, pages of every site are listed.
  if (!currentSite || !currentSite->hasSharedSettings) return true;
  return CZSiteManager::GetInstance().GetSiteForURL(address) == currentSite;
}

}  // namespace

BOOL CZLinkMyPagesView::InitPage() {
  const BOOL made = CZLinkPropertyView::InitPage();
  RECT area{};
  if (CWnd* slot = GetDlgItem(kList)) {
    // The slot's rectangle is in screen coordinates, while Create expects the parent's client
    // coordinates. Both corners are mapped, and the slot is destroyed first because the list takes
    // over its control id.
    slot->GetWindowRect(&area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    slot->DestroyWindow();
  }
  if (list_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                   area, this, kList)) {
    list_.InsertColumn(0, LookupLocalizedString(u"link dialog/my pages mode/page title"), LVCFMT_LEFT,
                       kTitleColumnWidth);
    list_.InsertColumn(1, LookupLocalizedString(u"link dialog/my pages mode/status"), LVCFMT_LEFT, kStatusColumnWidth);
    list_.SetExtendedStyle(list_.GetExtendedStyle() | kFullRowSelect);
    FillList();
  }
  return made;
}

void CZLinkMyPagesView::AddRow(const MyPagesRow& page) {
  CString title = page.title;
  if (page.titleFromPage) ReadPageTitle(title, page.address, false);
  const int row = list_.InsertItem(list_.GetItemCount(), title, 0);
  // Leaving before the address is stored keeps a failed insertion from adding an address that has
  // no row.
  if (row < 0) return;
  list_.SetItemText(row, 1, LookupLocalizedString(page.statusKey));
  // The index is taken before the push, so it names the address added next: the first row stores
  // 0, the second 1.
  list_.SetItemData(row, addresses_.size());
  addresses_.push_back(page.address);
}

std::vector<CString> CZLinkMyPagesView::PagesInState(int state, const CString& currentPage) {
  CSiteInfo* currentSite = CZSiteManager::GetInstance().GetSiteForURL(currentPage);
  std::vector<CString> listed;
  const auto pages = QueryPagesInState(state);
  // The query may give no list at all, which ends the loop at once and yields an empty result.
  for (int i = 0; pages && i < pages->GetSize(); ++i)
    if (IsListedSite(currentSite, pages->GetAt(i))) listed.push_back(pages->GetAt(i));
  return listed;
}

void CZLinkMyPagesView::FillList() {
  FileStateManager* states = FileStateManager::GetActive();
  // Without an active state manager there is no current page to start from, and the list stays
  // empty, recent pages included.
  if (!states) return;
  MyPagesSources sources;
  sources.currentPage = states->GetURL(false, false);
  sources.newPages = PagesInState(kStateNew, sources.currentPage);
  sources.draftPages = PagesInState(kStateDraft, sources.currentPage);
  if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame())
    sources.recentPages = workspace->LoadRecentPages();
  for (const MyPagesRow& page : MyPagesRows(sources)) AddRow(page);
}

// The list is single-selection, so the first selected row found is the only one; -1 means none.
int CZLinkMyPagesView::SelectedRow() const { return list_.m_hWnd ? list_.GetNextItem(-1, LVNI_SELECTED) : -1; }

CString CZLinkMyPagesView::GetLinkAddress() {
  const int row = SelectedRow();
  if (row < 0) return CString();
  const size_t index = list_.GetItemData(row);
  return index < addresses_.size() ? addresses_[index] : CString();
}

bool CZLinkMyPagesView::TakeAddress(const CString& address) {
  // The list holds its addresses decoded; the address given may not be.
  const auto found = std::find(addresses_.begin(), addresses_.end(), MyPagesAddress(address));
  const bool listed = found != addresses_.end();
  // For an unknown address the index is one past the end, which no row carries.
  const size_t index = listed ? static_cast<size_t>(found - addresses_.begin()) : addresses_.size();
  // Each row is set, not just the match, so an address that is not listed clears an earlier
  // selection.
  for (int row = 0; list_.m_hWnd && row < list_.GetItemCount(); ++row) {
    const bool select = listed && list_.GetItemData(row) == index;
    list_.SetItemState(row, select ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  return listed;
}

BOOL CZLinkMyPagesView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kList && header->code == NM_CLICK) OnRowClicked();
  return CZLinkPropertyView::OnNotify(wParam, lParam, result);
}

void CZLinkMyPagesView::OnRowClicked() {
  const int row = SelectedRow();
  // A click can land beside the rows and leave nothing selected.
  if (row < 0) return;
  const CString address = GetLinkAddress();
  Propose(address, list_.GetItemText(row, 0), true);
  const int state = GetFileState(address, false);
  CString draft;
  // A new or draft page is previewed from its draft file; when no draft address is found, the
  // page's own address is used instead.
  if ((state == kStateNew || state == kStateDraft) && GetDraftFileURL(address, state, draft) && !draft.IsEmpty())
    ShowPreview(draft);
  else
    ShowPreview(address);
}

bool CZLinkMyPagesView::Activate() {
  if (list_.m_hWnd) list_.SetFocus();
  // With no row selected the address is empty, which ShowPreview turns into the no-preview text.
  ShowPreview(GetLinkAddress());
  ClearDescription();
  return true;
}

bool CZLinkMyPagesView::FocusMain() {
  if (!list_.m_hWnd) return false;
  list_.SetFocus();
  return true;
}

bool CZLinkMyPagesView::Validate() {
  if (SelectedRow() >= 0) return true;
  LocalizedMessageBox(u"link dialog/my pages mode/no selection", 0);
  FocusMain();
  return false;
}
