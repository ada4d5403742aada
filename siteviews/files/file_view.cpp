/*
 * Rebuilds the local file tree and answers questions about its rows. OnUpdate saves selection,
 * scroll position and top row, empties and refills the tree, opens the remembered folders and then
 * restores what it saved. The list of open folders is loaded from the profile in the constructor
 * and saved in the destructor, with AddExpandedKey and ForgetExpandedKey changing it in between.
 * The copy, rename and new-child checks read a row's record and refuse a row without one.
 */
#include "siteviews/files/file_view.h"

#include <algorithm>
#include <optional>

#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "foundation/files/file_names.h"
#include "platform/afx/win_app.h"
#include "platform/reg/profile.h"
#include "platform/shell/shell_drives.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/remembered_folders.h"
#include "siteviews/files/site_window_link.h"

IMPLEMENT_DYNCREATE(CFileView, CTreeListView)

namespace {

CFileView* theFileView = nullptr;

// GetDriveTypeW wants a root path with its closing backslash, so "C:" is asked as "C:\".
UINT DriveTypeOfLetter(const CString& drive) { return GetDriveTypeW((drive + u"\\").GetString()); }

}  // namespace

CFileView::CFileView() : CSiteFileView(100) {
  pathSeparator = u"\\";
  theFileView = this;
  SetExpandedKeys(LoadRememberedFolders(pl::AppProfile()));
}

CFileView::~CFileView() {
  std::vector<CString> keys;
  GetExpandedKeys(keys);
  SaveRememberedFolders(pl::AppProfile(), keys, &DriveTypeOfLetter);
  // A view made later may have taken the pointer over, so only the view it names clears it.
  if (theFileView == this) theFileView = nullptr;
}

CFileView* CFileView::ProgramFileView() { return theFileView; }

int CFileView::OnCreate(LPCREATESTRUCT create) {
  if (CSiteFileView::OnCreate(create) == -1) return -1;
  inUpdate = 0;
  expandingByProgram = 0;
  AddExpandedKey(kNoSiteMarker);
  return 0;
}

void CFileView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  // A nested call returns at once. Each way out after this must set inUpdate back to 0, or the
  // tree would never refresh again.
  if (inUpdate) return;
  inUpdate = 1;
  CSiteFileView* server = Partner();
  if ((sender && sender != this) || (server && server->IsUpdating())) {
    inUpdate = 0;
    return;
  }
  CWnd* main = AfxGetMainWnd();
  const bool hostedInMain = main && GetParentFrame() == main;
  // A site operation already shows its own progress.
  std::optional<WaitCursorScope> wait;
  // The optional keeps the wait cursor until the function ends, not just for this if.
  if (GetSiteStatusDialog().OpenOperations() < 1) wait.emplace();
  CSftTree* tree = Tree();
  const int first = static_cast<int>(tree->SendMessage(kTreeKitGetFirstVisible));
  CString topKey;
  // Row numbers change with the refill, so the top row is remembered by key. Row 0 needs no
  // restoring.
  if (first > 0) GetItemKey(first, topKey);
  SaveSelection();
  SaveScroll();
  // The state may already be frozen on entry, so the old value is put back later instead of a
  // plain false.
  const bool wasFrozen = IsStateFrozen();
  SetStateFrozen(true);
  if (hostedInMain) tree->SetFocus();
  SetRedraw(FALSE);
  // This reads the old rows and their records, so it must come before both are deleted.
  MarkCutServerFolders();
  DeleteAllItemData();
  tree->DeleteItem(-1);
  FillTree(sender != nullptr);
  // Folders can only be opened once FillTree has made the rows above them, and the top row and
  // selection may lie inside those folders.
  RestoreExpandedItems();
  CSiteFileView::OnUpdate(sender, hint, hintObject);
  auto showFirst = [&](const CString& key) {
    const int row = key.IsEmpty() ? -1 : FindItemByKey(0, key);
    if (row > 0) tree->SendMessage(kTreeKitSetFirstVisible, static_cast<WPARAM>(row));
  };
  showFirst(topKey);
  SetStateFrozen(wasFrozen);
  RestoreSelection();
  RestoreScroll();
  // A second pass puts the given top key first, thaws the state just for the restore and leaves it
  // frozen, so the default selection below is skipped.
  if (refreshedForServerView) {
    showFirst(topKeyToRestore);
    SetStateFrozen(false);
    RestoreSelection();
    RestoreScroll();
    SetStateFrozen(true);
  }
  SetRedraw(TRUE);
  SiteWindowLink* link = CurrentSiteWindowLink();
  if (link && server && server->m_hWnd && server->IsWindowVisible()) link->SetFileViewRedraw(*server, true);
  if (!IsStateFrozen() && tree->GetSelectedCount() <= 0 && tree->GetCount() > 0) {
    SelectItem(0, TRUE);
    UpdateStatusText(0);
  }
  // With no focused tree yet, this view becomes the focused pair; otherwise the existing one is
  // activated again. Keyboard focus is moved only when the view's frame is the main window.
  if (link && !link->FocusedTreeWindow()) {
    if (hostedInMain) tree->SetFocus();
    link->SetFocusedPair(tree, this);
  } else if (link && hostedInMain) {
    link->ActivateFocusedView();
    link->FocusedTreeWindow()->SetFocus();
  }
  if (link) link->RepaintBar();
  inUpdate = 0;
}

void CFileView::MarkCutServerFolders() {
  for (CString& key : clipboardKeys) {
    // The closing "/" is the mark itself, so a marked key is passed over and "a" becomes "a/" only
    // once.
    if (key.Right(1) == u"/") continue;
    // Clipboard keys are held without the browser prefix, while rows are found with it.
    const int row = FindItemByKey(0, CString(kFileBrowserPrefix) + key);
    const SiteTreeItem* record = ItemOf(row);
    if (row >= 0 && Tree()->IsShown(row) && record && record->isFolder && record->isServerItem) key += u"/";
  }
}

int CFileView::ExpandAll(int row, BOOL force, BOOL skipCloaked) {
  if (const SiteTreeItem* record = ItemOf(row)) {
    CString parent = record->parentKey;
    StripFileBrowserPrefix(parent);
    for (const char16_t* root :
         {kNoSiteMarker, kDesktopMarker, kDesktopFilesMarker, kComputerMarker, kNetworkMarker, kServersMarker})
      if (parent.Left(CString(root).GetLength()) == root) return -1;
  }
  return CSiteFileView::ExpandAll(row, force, skipCloaked);
}

void CFileView::SetRedraw(BOOL on) {
  // Without a site window around it the view switches its own tree.
  if (SiteWindowLink* link = CurrentSiteWindowLink())
    link->SetFileViewRedraw(*this, on != FALSE);
  else
    CSiteFileView::SetRedraw(on);
}

BOOL CFileView::IsCompactPanelRow(int row) {
  const SiteWindowLink* link = CurrentSiteWindowLink();
  return row >= 0 && link && link->IsInCompactPanel();
}

BOOL CFileView::IsFullPanelRow(int row) {
  const SiteWindowLink* link = CurrentSiteWindowLink();
  // Without a site window a row counts as full, so a row from 0 up is exactly one of compact and
  // full.
  return row >= 0 && !(link && link->IsInCompactPanel());
}

void CFileView::DeleteAllItemData() {
  // A shell folder object is owned by the shell's own listing; the records
  // and their restrictions go with the rows.
  CSiteFileView::DeleteAllItemData();
}

BOOL CFileView::CanTransferSelection() {
  std::vector<int> selected;
  GetSelectedItems(selected);
  return std::none_of(selected.begin(), selected.end(), [&](int row) { return ItemOf(row) != nullptr; });
}

void CFileView::AddExpandedKey(const CString& key) {
  // Inserted in place, not by setting the whole list anew (which walks
  // every row): a refresh adds one key per remembered folder it scans.
  std::vector<CString> keys;
  GetExpandedKeys(keys);
  const size_t before = keys.size();
  RememberExpandedKey(keys, key);
  // An unchanged size means that the key was already remembered, so a duplicate is never inserted.
  if (keys.size() == before) return;
  // The copy shows where the key belongs: if [a, c] became [a, b, c], b goes into the real list at
  // index 1.
  InsertExpandedBefore(static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin()), key);
}

void CFileView::ForgetExpandedKey(const CString& key) { RemoveExpandedAt(FindExpanded(key, 0)); }

bool CFileView::IsExpandedKey(int item) {
  CString key;
  GetItemKey(item, key);
  return FindExpanded(key, 0) >= 0;
}

BOOL CFileView::NameExists(const CString& path) {
  CSiteInfo* server = CSites::Get().GetCurrentServerConfiguration();
  // The server is asked only when there is a current one with an agent; otherwise the path is
  // looked up as a folder on disk.
  if (CTransferAgent* agent = server ? GetTransferAgentForSite(server) : nullptr) {
    int error = 0;
    return agent->ItemExistsEx(path, error, server);
  }
  return FolderExists(path);
}

bool CFileView::CanHaveNewChildren(int row) {
  if (row < 0 || row >= Tree()->GetCount()) return false;
  const SiteTreeItem* record = ItemOf(row);
  // A record without limits forbids nothing; only a set flag does.
  return record && !(record->limits && record->limits->noNewChildren);
}

bool CFileView::CanCopy(int row) {
  if (row < 0 || row >= Tree()->GetCount()) return false;
  const SiteTreeItem* record = ItemOf(row);
  return record && !(record->limits && record->limits->noCopy);
}

bool CFileView::CanRename(int row) {
  const SiteTreeItem* record = ItemOf(row);
  return record && !(record->limits && record->limits->noRename);
}

// Climbs from the row to the one directly below the servers root, whose name identifies the site.
// From a file in a server's folder that takes two steps up. A row without a record, or running out
// of parents, ends the climb with null.
CSiteInfo* CFileView::GetSiteOfServerRow(int row) {
  const CString servers = FileBrowserRootKey(kServersMarker);
  while (row >= 0) {
    const SiteTreeItem* record = ItemOf(row);
    if (!record) return nullptr;
    if (record->parentKey == servers && !record->name.IsEmpty()) return CSites::Get().FindSiteByName(record->name);
    row = Tree()->GetParentIndex(row);
  }
  return nullptr;
}

void CFileView::SetCellText(int row, int column, const CString& text) {
  CSftTree* tree = Tree();
  // A negative answer means the column could not be made current, so nothing is written.
  if (column < 0 || row < 0 || tree->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(column)) < 0) return;
  tree->SetItemText(row, text.GetString());
  // The current column is the tree's own state, so it goes back to 0 or later text calls would
  // reach the wrong column.
  tree->SendMessage(kTreeKitSetCurrentColumn, 0);
}

CString CFileView::CellText(int row, int column) {
  CSftTree* tree = Tree();
  CString text;
  if (column < 0 || row < 0 || tree->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(column)) < 0)
    return text;
  const int length = static_cast<int>(tree->SendMessage(kTreeKitGetTextLength, static_cast<WPARAM>(row)));
  if (length > 0) {
    // One more than the length leaves room for the closing null: 5 characters need 6.
    std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
    tree->SendMessage(kTreeKitGetText, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.data()));
    text = CString(buffer.c_str());
  }
  // Reached for empty cells too, so the column is reset whatever the length was.
  tree->SendMessage(kTreeKitSetCurrentColumn, 0);
  return text;
}
