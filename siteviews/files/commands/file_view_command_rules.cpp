// When the file browser's commands are enabled, by what is selected: the
// roots and the servers' own rows are never cut, renamed or deleted, and
// without a current site only rows without records can be transferred.
#include <vector>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/cmd_target.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kNewFileItemText = 7125;
constexpr int kRefreshItemText = 7139;
constexpr int kPageDocumentKind = 10;

}  // namespace

void CFileView::OnUpdateOpen(CCmdUI* command) { command->Enable(!Editor() && Tree()->GetSelectedCount() > 0); }

void CFileView::OnUpdateHasSelection(CCmdUI* command) { command->Enable(Tree()->GetSelectedCount() > 0); }

// The first selected row decides alone. CanRename is asked only when that row has a record, and a
// server row must also have the servers marker in its parent key.
void CFileView::OnUpdateRename(CCmdUI* command) {
  const int first = Tree()->GetFirstSelected();
  const SiteTreeItem* record = ItemOf(first);
  bool enabled = record && CanRename(first);
  // Of the rows on servers only a configuration's own row is renamed here.
  if (enabled && record->isServerItem) enabled = record->parentKey.Find(kServersMarker) >= 0;
  command->Enable(enabled);
}

// Needs exactly one selected row in a tree that has rows. A row without a record or a server row
// qualifies at once; another row must pass CanHaveNewChildren.
void CFileView::OnUpdateNewFolder(CCmdUI* command) {
  const int first = Tree()->GetFirstSelected();
  const SiteTreeItem* record = ItemOf(first);
  const bool place = Tree()->GetSelectedCount() == 1 && (!record || record->isServerItem || CanHaveNewChildren(first));
  command->Enable(place && Tree()->GetCount() > 0);
}

void CFileView::OnUpdateNewFile(CCmdUI* command) {
  OnUpdateNewFolder(command);
  command->SetText(LookupNumberedString(kNewFileItemText));
}

// Shared by cut and delete: one forbidden row turns the whole selection down. Rows that have no
// record or are not shown are passed over, so a selection of just those answers true.
bool CFileView::SelectionIsNotRoot() {
  std::vector<int> selected;
  if (GetSelectedItems(selected) < 1) return false;
  const CString servers = FileBrowserRootKey(kServersMarker);
  for (int row : selected) {
    const SiteTreeItem* record = ItemOf(row);
    if (!record || !Tree()->IsShown(row)) continue;
    // This test has to come before the one for server rows: a row directly under the servers root
    // would otherwise be skipped there and count as allowed.
    if (record->parentKey == servers) return false;
    if (record->isServerItem) continue;
    if (!CanCopy(row) || !CanRename(row)) return false;
  }
  return true;
}

void CFileView::OnUpdateCutRows(CCmdUI* command) { command->Enable(SelectionIsNotRoot()); }

void CFileView::OnUpdateDeleteRows(CCmdUI* command) { command->Enable(SelectionIsNotRoot()); }

void CFileView::OnUpdateCopyRows(CCmdUI* command) {
  std::vector<int> selected;
  // Once a row fails CanCopy the answer stays false, because the loop tests enabled first. Skipped
  // rows leave it as it was.
  bool enabled = GetSelectedItems(selected) > 0;
  for (int row : selected)
    if (enabled && ItemOf(row) && Tree()->IsShown(row)) enabled = CanCopy(row);
  command->Enable(enabled);
}

void CFileView::OnUpdatePaste(CCmdUI* command) {
  const int first = Tree()->GetFirstSelected();
  // There is something to paste when an editor is open or when either this view or its partner
  // holds clipboard keys.
  const bool held = Editor() || !clipboardKeys.empty() || (Partner() && !Partner()->clipboardKeys.empty());
  bool enabled = Tree()->GetSelectedCount() > 0 && held && CanHaveNewChildren(first);
  if (enabled) {
    // The clipboard's origin matters only when the target row belongs to a server; for other rows
    // the test above is final.
    if (const CSiteInfo* site = GetSiteOfServerRow(first)) {
      // Rows of another server never land on this one.
      if (clipboardKeys.empty()) enabled = !(Partner() && !Partner()->clipboardKeys.empty());
      // The server name is the text between the marker and the next "\": a key whose marker is
      // followed by "far\docs" gives "far", which must equal the target site's name. Keys without
      // the marker pass. One key of another server disables the command for the whole clipboard.
      for (CString entry : clipboardKeys) {
        // Without this, a key that ends right after the name, as in "far/", would not equal "far".
        if (entry.Right(1) == u"/") entry = entry.Left(entry.GetLength() - 1);
        const int marker = entry.Find(kServerMarker);
        if (marker < 0) continue;
        CString name = entry.Mid(marker + CString(kServerMarker).GetLength());
        if (name.Find(u'\\') >= 0) name = name.Left(name.Find(u'\\'));
        if (name != site->m_SiteName) enabled = false;
      }
    }
  }
  command->Enable(enabled);
}

void CFileView::OnUpdateGet(CCmdUI* command) { command->Enable(CanTransferSelection()); }

void CFileView::OnUpdatePut(CCmdUI* command) { command->Enable(CanTransferSelection()); }

void CFileView::OnUpdateRefresh(CCmdUI* command) {
  command->Enable(TRUE);
  command->SetText(LookupNumberedString(kRefreshItemText));
}

void CFileView::OnRefresh() {
  // The scope lasts to the end of the method, so the focus change, the reading and the selection
  // below run inside it.
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  // Under a modal dialog the rows are read anew and nothing else moves.
  if (IsModalStateActive()) {
    OnUpdate(nullptr, 0, nullptr);
    return;
  }
  // The tree takes the focus only in the frame the user works in.
  if (const SiteWindowLink* link = CurrentSiteWindowLink(); link && link->IsActiveFrame()) FocusTree();
  OnUpdate(nullptr, 0, nullptr);
  // The keys and both flags are dropped together, so no cut or copy flag outlasts the keys it
  // describes.
  if (forgetClipboardOnRefresh) {
    clipboardKeys.clear();
    clipboardCut = false;
    clipboardCopy = false;
  }
  // After a refresh that leaves rows but no selection, the first row is selected, so the commands
  // that need a selected row have one to work on.
  if (Tree()->GetCount() > 0 && Tree()->GetSelectedCount() <= 0) {
    SelectItem(0, TRUE);
    UpdateStatusText(0);
  }
}

void CFileView::OnUpdateSelectSiteOfPage(CCmdUI* command) {
  bool page = false;
  if (Tree()->GetSelectedCount() == 1) {
    CString key;
    GetItemKey(Tree()->GetFirstSelected(), key);
    page = GetFileTypeIconId(key, false) == kPageDocumentKind;
  }
  command->Enable(page);
}

void CFileView::OnUpdateSearchSelection(CCmdUI* command) {
  std::vector<CString> paths;
  GetSelectedKeys(paths, false);
  bool enabled = SelectionIsInOneSite() || SelectionIsOutsideSites();
  // A path with a "\" can only turn the command on; it never takes back what the two selection
  // tests allowed.
  for (const CString& path : paths) enabled = enabled || path.Find(u'\\') >= 0;
  command->Enable(enabled);
}

void CFileView::SelectSiteOfRow() {
  if (Tree()->GetSelectedCount() != 1) return;
  CString path;
  GetItemKey(Tree()->GetFirstSelected(), path);
  // The site lookups take a plain local path, so the browser's key prefix has to go first.
  StripFileBrowserPrefix(path);
  CSites& sites = CSites::Get();
  // A path no site holds asks for a site to be defined first.
  if (!sites.FindSiteByLocalPath(path)) {
    TryDefineOrEditSite(kSiteOpSetAsHomePage);
    return;
  }
  sites.SelectSiteForLocalPath(path);
}
