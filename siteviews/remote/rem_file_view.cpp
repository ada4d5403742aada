/*
 * Handles commands and queries for a server tree whose rows are kept by the base tree view. Each
 * handler does the part that needs no site, such as clearing rows, ending an edit or taking the
 * focus, and stops where the current site's data would be needed. OnUpdate empties the tree and
 * leaves the site window without an active tree, while RefreshSelectionState, run when the focus
 * arrives, makes this tree the active one again. Both reach that window through
 * CurrentSiteWindowLink, which may be null.
 */
#include "siteviews/remote/rem_file_view.h"

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/afx_dialog.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/site_tree_item.h"
#include "siteviews/files/site_window_link.h"

namespace {

CRemFileView* theRemoteFilesView = nullptr;

constexpr int kRemoteSelectionStatusText = 7146;
constexpr int kForbiddenNameCharactersText = 6987;

constexpr UINT kRemotePasteCommand = 57637;
constexpr UINT kRemotePasteCommandAlt = 57645;
constexpr UINT kRemoteDeleteCommand = 32792;
constexpr UINT kRemoteClearCommand = 57632;
constexpr UINT kRemoteCutCommand = 57635;
constexpr UINT kRemoteCutCommandAlt = 57639;
constexpr UINT kRemoteRenameCommand = 32378;
constexpr UINT kRemoteNewItemCommand = 32783;
constexpr UINT kRemoteNewItemCommandAlt = 32017;
constexpr UINT kRemoteRefreshCommand = 40029;
constexpr UINT kRemoteDesignNotesCommand = 57608;
constexpr UINT kRemoteSelectionTransferCommand = 40036;
constexpr UINT kRemoteSelectNewerCommand = 40030;
constexpr int kRemotePaneTitleText = 7191;

}  // namespace

IMPLEMENT_DYNCREATE(CRemFileView, CTreeListView)

BEGIN_MESSAGE_MAP(CRemFileView, CSiteFileView)
ON_WM_CTLCOLOR()
ON_MESSAGE(kHyperlinkClickedMessage, OnSiteLink)
ON_COMMAND(kRemoteSelectNewerCommand, OnSelectNewerRemote)
ON_COMMAND(kRemotePasteCommand, OnEditPaste)
ON_COMMAND(kRemotePasteCommandAlt, OnEditPaste)
ON_COMMAND(kRemoteDeleteCommand, OnEditDelete)
ON_COMMAND(kRemoteClearCommand, OnEditDelete)
ON_COMMAND(kRemoteNewItemCommand, OnNewServerItem)
ON_COMMAND(kRemoteNewItemCommandAlt, OnNewServerItem)
ON_COMMAND(kRemoteRefreshCommand, Refresh)
ON_COMMAND(kRemoteDesignNotesCommand, OpenDesignNotes)
ON_COMMAND(kRemoteSelectionTransferCommand, OnSelectionTransferCommand)
ON_UPDATE_COMMAND_UI(kRemotePasteCommand, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(kRemotePasteCommandAlt, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(kRemoteDeleteCommand, OnUpdateItemCommands)
ON_UPDATE_COMMAND_UI(kRemoteClearCommand, OnUpdateItemCommands)
ON_UPDATE_COMMAND_UI(kRemoteCutCommand, OnUpdateItemCommands)
ON_UPDATE_COMMAND_UI(kRemoteCutCommandAlt, OnUpdateItemCommands)
ON_UPDATE_COMMAND_UI(kRemoteRenameCommand, OnUpdateNeedsItems)
ON_UPDATE_COMMAND_UI(kRemoteNewItemCommand, OnUpdateNeedsItems)
END_MESSAGE_MAP()

CRemFileView::CRemFileView() : CSiteFileView(kServerTreeId) {
  pathSeparator = u"/";
  theRemoteFilesView = this;
}

CRemFileView::~CRemFileView() {
  // With views A and then B built, the pointer holds B: destroying A leaves it alone, and
  // destroying B clears it without going back to A.
  if (theRemoteFilesView == this) theRemoteFilesView = nullptr;
}

CRemFileView* CRemFileView::ProgramRemoteView() { return theRemoteFilesView; }

void CRemFileView::OnUpdate(CView*, LPARAM, CObject* hintObject) {
  if (refreshGuard || (hintObject && hintObject != this)) return;
  // Selection and scroll position are saved while the rows they describe still exist.
  SaveSelection();
  SaveScroll();
  // The former state is put back at the end instead of a plain false, so a caller that had already
  // frozen the state finds it still frozen.
  const bool wasFrozen = IsStateFrozen();
  SetStateFrozen(true);
  DeleteAllItemData();
  Tree()->DeleteItem(-1);
  // OnUpdatePaste enables paste as long as this list holds a key, so keys of the removed rows must
  // not stay behind.
  clipboardKeys.clear();
  // Without a current site there is nothing to list: the window's active
  // tree is none.
  if (SiteWindowLink* window = CurrentSiteWindowLink()) window->SetFocusedPair(nullptr, nullptr);
  SetStateFrozen(wasFrozen);
}

void CRemFileView::OnSetFocus(CWnd* previous) {
  // A view displaced by a newer one skips even the base handling and so cannot claim the window's
  // active tree.
  if (theRemoteFilesView != this) return;
  CSiteFileView::OnSetFocus(previous);
  RefreshSelectionState();
}

void CRemFileView::RefreshSelectionState() {
  if (SiteWindowLink* window = CurrentSiteWindowLink()) {
    // The pair has to be set first, because ActivateFocusedView takes no arguments and works on
    // the pair already stored.
    window->SetFocusedPair(Tree(), this);
    window->ActivateFocusedView();
  }
  std::vector<int> selected;
  GetSelectedItems(selected);
  CString text;
  FormatNumberedString(text, kRemoteSelectionStatusText, static_cast<int>(selected.size()), 0);
  if (SiteWindowLink* window = CurrentSiteWindowLink()) window->SetStatusText(text);
}

void CRemFileView::NormalizeFolderPath(CString& path) {
  // Right(1) of an empty path is empty too, so an empty path passes through unchanged.
  if (path.Right(1) == u"/") path = path.Left(path.GetLength() - 1);
}

int CRemFileView::CheckItemName(const CString& name) {
  if (name.IsEmpty()) return 2;
  // FindOneOf gives the position of the first match or -1, so the test is >= 0: a forbidden
  // character at position 0 also yields 3.
  return name.FindOneOf(LookupNumberedString(kForbiddenNameCharactersText)) >= 0 ? 3 : 0;
}

// The text is emptied, but the position stays as the caller passed it.
void CRemFileView::GetNextExpanded(CString& out, int&) const { out.Empty(); }

// The rows are gone even when the listing then fails. The guard is lifted on either outcome, so a
// caller may set it beforehand and need not reset it. Unlike OnUpdate, this neither checks the
// guard nor saves selection and scroll.
int CRemFileView::ReloadAll() {
  DeleteAllItemData();
  Tree()->DeleteItem(-1);
  const int listed = ListFolder(CString(), CString(), 1, 1, 0, 0);
  refreshGuard = FALSE;
  return listed;
}

// Getting, putting and previewing start from the current site's server
// rows, and the site list has no current site.
int CRemFileView::GetFiles(BOOL, int, void*) { return 0; }

int CRemFileView::PutFiles(BOOL, int, void*, void*) { return 0; }

void CRemFileView::PreviewInBrowser(int) { TreeWaitCursor wait; }

void CRemFileView::BeginInPlaceEdit(int item, int column) {
  if (column > 0) return;
  CSiteFileView::BeginInPlaceEdit(item, column);
}

// A folder, or a row without item data, settles the answer as TRUE at once, even after a locked
// file. Otherwise one file with a lock owner is enough for FALSE. An empty selection gives TRUE.
BOOL CRemFileView::CanCheckOut() {
  std::vector<int> selected;
  GetSelectedItems(selected);
  bool anyOwned = false;
  for (int row : selected) {
    const SiteTreeItem* item = ItemOf(row);
    if (!item || item->isFolder) return TRUE;
    anyOwned = anyOwned || !item->lockOwner.IsEmpty();
  }
  return anyOwned ? FALSE : TRUE;
}

BOOL CRemFileView::HasContextMenu() {
  const CSiteInfo* site = CSites::Get().GetCurrentSite();
  return site && site->IsRemoteDefined();
}

// The handle is tested first, so a tree without a window disables the command and is not asked for
// its count.
void CRemFileView::OnUpdateNeedsItems(CCmdUI* command) { command->Enable(Tree()->m_hWnd && Tree()->GetCount() > 0); }

void CRemFileView::OnNewServerItem() {
  TreeWaitCursor wait;
  if (Editor()) {
    EndRenameEdit();
    // If the editor is still there after EndRenameEdit, the command ends here and the focus is not
    // taken away from it.
    if (Editor()) return;
  }
  // What follows needs the current site.
  FocusTree();
}

void CRemFileView::Refresh() {
  // The listing needs the current site's transfer agent.
  FocusTree();
}

void CRemFileView::OpenDesignNotes() {
  CSftTree* tree = Tree();
  // A click in the notes column opens the notes of that row alone.
  if (tree->m_hWnd && static_cast<int>(tree->SendMessage(kTreeKitLastClickedColumn)) == ColumnIndexes().notes) {
    // Index -1 addresses every row, so this clears the selection before the caret row alone is
    // selected. A negative caret index leaves nothing selected.
    tree->SelectItem(-1, FALSE);
    if (const int current = tree->GetCaretIndex(); current >= 0) tree->SelectItem(current, TRUE);
  }
  FocusTree();
  // What follows needs the current site.
}

void CRemFileView::OnSelectionTransferCommand() { FocusTree(); }

void CRemFileView::OnSelectNewerRemote() {
  // The local tree is updated before the comparison, which would otherwise run against its old
  // rows.
  if (CSiteFileView* local = Partner()) local->OnUpdate(nullptr, 0, nullptr);
  Refresh();
  std::vector<CString> newer;
  std::vector<CString> failures;
  FindNewerServerFiles(newer, FALSE, failures, FALSE);
  SetRedraw(FALSE);
  SelectItemsByPath(newer, &failures, ColumnIndexes().key);
  SetRedraw(TRUE);
  FocusTree();
}

// The comparison is of the current site's server rows with their local
// copies.
void CRemFileView::FindNewerServerFiles(std::vector<CString>&, BOOL, std::vector<CString>&, BOOL) {
  TreeWaitCursor wait;
}

CString CRemFileView::GetServerPath(const CSiteInfo& site, const SiteTreeItem& item) {
  // No separator is added, so the root and the parent folder must each end in '/': "/www/" +
  // "docs/" + "a.html" gives "/www/docs/a.html".
  return site.m_RemoteAccess.m_RemoteDirectory + item.remoteParent + item.name;
}

void CRemFileView::SetRowPermissions(DWORD permissions, const CString* path) {
  if (path) {
    const int row = FindItemByKey(0, *path);
    CString key;
    if (row >= 0) GetItemKey(row, key);
    // The key is compared again with the path, so a search that ends on a different row changes
    // nothing.
    if (SiteTreeItem* item = row >= 0 && key == *path ? ItemOf(row) : nullptr) item->permissions = permissions;
    // A given path never falls back to the selection, even when no row matched it.
    return;
  }
  std::vector<int> selected;
  GetSelectedItems(selected);
  for (int row : selected)
    if (SiteTreeItem* item = ItemOf(row)) item->permissions = permissions;
}

CString CRemFileView::GetPaneTitle() { return LookupNumberedString(kRemotePaneTitleText); }
