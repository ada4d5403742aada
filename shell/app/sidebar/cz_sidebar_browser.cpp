/*
 * Fills the sidebar's tree in a fixed order: the browser row, the user's new pages, the user's
 * drafts and, while online, the drafts sent to the user. The row that matches the workspace's
 * state is selected last, because the search runs over rows already inserted. Local pages come
 * from the file states' lists, sent drafts from a service that may be absent.
 */
#include "shell/app/sidebar/cz_sidebar_browser.h"

#include <algorithm>

#include "SiteFTP/definitions/working_online.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/locations/location_cache.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/sidebar/sidebar_services.h"

namespace {

// The design notes read while the tree fills share one cache.
class FileStateDesignNotesCache : public QVNotesCache {
 public:
  FileStateDesignNotesCache() : QVNotesCache(1) {}
};

}  // namespace

IMPLEMENT_DYNCREATE(CZSidebarBrowser, CZSidebarBase)

CString CZSidebarBrowser::GetTitle() {
  CString title;
  return GetLocalizedString(title, u"sidebar/title");
}

CString CZSidebarBrowser::GetBrowserTitle() {
  CString title;
  GetLocalizedString(title, u"my pages/browser/title");
  const auto browseTitle = GetSidebarServices().browseTitle;
  // Without a workspace or the service the title stays the plain localized one; a browse title of
  // Home adds ": Home" to it.
  const CString browsed = Workspace() && browseTitle ? browseTitle(Workspace()) : CString();
  if (!browsed.IsEmpty()) title += u": " + browsed;
  return title;
}

void CZSidebarBrowser::PopulateTree() {
  // Both caches are locals of the whole function, so they last until the final row is in and
  // selected.
  FileStateDesignNotesCache notes;
  LocationCache locations;
  MyPagesItem browser;
  browser.kind = kMyPagesPage;
  browser.address = kBrowserItemAddress;
  browser.line1 = GetBrowserTitle();
  SetBrowserItem(Tree().InsertItem(browser.line1, kMyPagesBrowserIcon, browser));
  AddOwnPages(kStateNew, kMyPagesNewPageIcon);
  AddOwnPages(kStateDraft, kMyPagesDraftIcon);
  if (IsWorkingOnline()) AddSentDrafts();
  SelectCurrentPage();
}

void CZSidebarBrowser::AddOwnPages(int state, int icon) {
  const std::unique_ptr<CStringArray> pages = QueryPagesInState(state);
  if (!pages) return;
  for (int i = 0; i < pages->GetSize(); ++i) {
    MyPagesItem page;
    page.kind = kMyPagesPage;
    page.address = (*pages)[i];
    ReadPageTitle(page.line1, page.address, false);
    Tree().InsertItem(page.line1, icon, page);
  }
}

void CZSidebarBrowser::AddSentDrafts() {
  const auto collect = GetSidebarServices().collectSentDrafts;
  if (!collect) return;
  std::vector<SentDraftRow> drafts;
  collect(drafts);
  // Sites ascend and times descend within a site: (1, 100), (0, 50), (0, 90) becomes (0, 90), (0,
  // 50), (1, 100). Equal pairs keep the order the service gave.
  std::stable_sort(drafts.begin(), drafts.end(), [](const SentDraftRow& a, const SentDraftRow& b) {
    return a.siteIndex != b.siteIndex ? a.siteIndex < b.siteIndex : a.timeSent > b.timeSent;
  });
  for (const SentDraftRow& draft : drafts) {
    MyPagesItem row;
    row.kind = kMyPagesSentDraft;
    row.address = draft.address;
    row.greyDetail = true;
    row.line1 = draft.title;
    row.extra = draft.key;
    Tree().InsertItem(row.line1, kMyPagesSentDraftIcon, row);
  }
}

void CZSidebarBrowser::SelectCurrentPage() {
  FrameWorkspace* workspace = Workspace();
  const int state = workspace ? workspace->CurrentState() : kWorkspaceBrowse;
  // An edited or received page is found by its address and the state; in a state other than these
  // and browsing, no row is selected here.
  if ((state == kWorkspaceEdit || state == kWorkspaceInBox) && FileStates()) {
    Tree().SelectItemByURL(-1, FileStates()->GetURL(false, false), state);
  } else if (state == kWorkspaceBrowse && BrowserItem() >= 0) {
    Tree().Tree()->SetSelection(BrowserItem());
    Tree().SetSelectedRow(BrowserItem());
  }
}
