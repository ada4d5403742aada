// Server rows got into a local folder with the paste's fetch: the selected
// rows, or one entry of the clipboard; neither takes a cut's items from the
// server.
#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/paste/server_fetch_run.h"
#include "siteviews/files/site_window_link.h"

int CFileView::GetSelectedServerItemsIntoFolder(bool checkOut, const CString& targetFolder, CSiteInfo* site) {
  TreeWaitCursor wait;
  if (SaveSelectedKeys(false) == 0) return 0;
  ServerFetchRun run;
  run.checkOut = checkOut;
  if (!BeginServerFetch(run, targetFolder, site)) return 0;
  SetRedraw(FALSE);
  const std::vector<CString> keys = savedSelection_;
  for (CString key : keys) {
    if (!StripFileBrowserPrefix(key)) continue;
    if (!FetchClipboardEntry(run, key)) break;
  }
  // A cut's items stay on the server: the paste that made this get takes
  // them away itself.
  if (SiteWindowLink* window = clipboardCut ? CurrentSiteWindowLink() : nullptr) {
    window->SetOperationInProgress(false);
    window->SetOperationInProgress(true);
  }
  return EndServerFetchKeepingCut(run);
}

int CFileView::GetClipboardItemIntoFolder(bool checkOut, const CString& targetFolder, CSiteInfo* site,
                                          const CString& key) {
  if (std::find(clipboardKeys.begin(), clipboardKeys.end(), key) == clipboardKeys.end()) return 0;
  TreeWaitCursor wait;
  ServerFetchRun run;
  run.checkOut = checkOut;
  if (!BeginServerFetch(run, targetFolder, site)) return 0;
  SetRedraw(FALSE);
  FetchClipboardEntry(run, key);
  return EndServerFetchKeepingCut(run);
}

BOOL CFileView::GetServerRowIntoFolder(int sourceRow, int targetRow, const CString& key) {
  if (!CanHaveNewChildren(targetRow)) return FALSE;
  CSiteInfo* site = GetSiteOfServerRow(sourceRow);
  if (!site) return FALSE;
  // The local folder the row shows, or holds for a file.
  CString target;
  GetItemKey(targetRow, target);
  StripFileBrowserPrefix(target);
  const SiteTreeItem* record = ItemOf(targetRow);
  if (record && !record->isFolder) target = target.Left(target.ReverseFind(u'\\') + 1);
  if (record && record->isFolder && !IsExpandedKey(targetRow)) ToggleExpand(targetRow, 0, 0);
  NotifyTransferGroup(true, false);
  GetClipboardItemIntoFolder(false, targetRow == 0 ? CString() : target, site, key);
  return TRUE;
}
