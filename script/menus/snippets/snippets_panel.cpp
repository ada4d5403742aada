/*
 * Shows the snippet tree as rows and carries out the user's commands on it. SnippetsPanel owns the
 * node tree and changes files first, then nodes, then has SnippetTreeView::Reload rebuild the
 * rows. Rows hold records whose keys lead back to nodes, because row numbers change with a rebuild
 * while keys can be looked up again. The view reports selection changes and finished label edits
 * through hooks; the panel answers by refreshing button states or renaming. A command that depends
 * on the selection first ends an open edit, since that may rename an item and rebuild the rows.
 */
#include "script/menus/snippets/snippets_panel.h"

#include <algorithm>
#include <set>
#include <vector>

#include "foundation/config/config_file_ops.h"
#include "platform/base/system/last_error.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/system/message_box.h"
#include "script/menus/snippets/snippet_entries.h"
#include "script/menus/snippets/snippet_insertion.h"
#include "script/menus/snippets/snippet_shortcuts.h"
#include "script/menus/snippets/snippet_tree.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/trees/tree_wait_cursor.h"

namespace {

constexpr int kReadOnlyFlag = 0x01;
constexpr int kFolderFlag = 0x10;
// Error codes up to this one have their own message text; higher ones get the general text.
constexpr int kLastMappedErrorCode = 15;
constexpr int kSnippetNameWidth = 180;
constexpr int kSnippetDescriptionWidth = 240;
constexpr int kSnippetShortcutGap = 8;  // between a name and its shortcut

// The panel made last; its destructor clears this only if no newer panel has taken the place.
SnippetsPanel* g_currentPanel = nullptr;

// Either of a panel and its view may go first; the view's hooks reach only
// a panel that still lives.
std::set<const SnippetsPanel*>& LivePanels() {
  static std::set<const SnippetsPanel*> panels;
  return panels;
}

bool AskYes(const CString& question) { return host::MessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES; }

CString SnippetIdOf(const CString& path) {
  CString id;
  SnippetIdFromPath(id, path);
  return id;
}

// The shortcut's key of the snippet, in display form; empty without one.
CString ShortcutKeyOf(const CString& id) {
  // Ids and keys are parallel lists, matched by index. Reload loads them before it adds rows and
  // clears them afterwards, so this lookup belongs inside a reload.
  for (int i = 0; i < SnippetShortcutIds().GetSize(); ++i) {
    if (SnippetShortcutIds()[i].CompareNoCase(id) == 0) return SnippetShortcutKeys()[i];
  }
  return CString();
}

}  // namespace

// Adds the node's row and then, depth first, the rows of its children, so a folder's row comes
// before its content.
void SnippetTreeView::AddNode(SnippetNode& node, int level, bool readAll, bool readFirst, bool first) {
  auto* record = new SnippetItemRecord;
  SnippetRecord& snippet = record->snippet;
  snippet.key = node.key;
  snippet.path = node.path;
  SnippetIdFromPath(snippet.id, node.path);
  if (node.isFolder) {
    snippet.name = node.name;
    snippet.isFolder = true;
  } else if (readAll || (level == 0 && (!first || readFirst))) {
    LoadSnippet(node, snippet, true);
    // Put back after loading, so the record keeps the node's path whatever the load left there.
    snippet.path = node.path;
  } else {
    snippet.name = node.name;
    snippet.description = node.description;
  }
  record->name = snippet.name;
  record->folder = snippet.isFolder;
  if (!node.isFolder) record->shortcut = ShortcutKeyOf(snippet.id);
  if (node.isFolder) record->imageId = GetClosedFolderImage();
  const int item = InsertItem(record, level, -1, {snippet.description}, false, false);
  if (!node.isFolder) return;
  for (SnippetNode* child = node.firstChild.get(); child; child = child->nextSibling.get()) {
    AddNode(*child, level + 1, readAll, readFirst, false);
  }
  // The open state comes from the node and so survives the rebuilding of rows; AddAndEdit relies
  // on this to show a new entry inside its folder.
  Tree()->Expand(item, node.expanded ? TRUE : FALSE);
  Tree()->SetImage(item, node.expanded ? GetOpenFolderImage() : GetClosedFolderImage());
}

// Replaces all rows with those of the given tree. A null root leaves the list empty.
void SnippetTreeView::Reload(SnippetNode* root, bool readAll, bool readFirst, bool fromFile) {
  EndInPlaceEdit();
  // An editor still open means the edit could not be ended, and its row must not be removed
  // beneath it.
  if (Editor()) return;
  TreeWaitCursor wait;
  std::vector<int> selected;
  GetSelectedItems(selected);
  // The selection is remembered as a row number, not a key. If row 2 of 3 was selected and the new
  // list has 2 rows, nothing is selected again.
  const int remembered = selected.empty() ? 0 : selected.front();
  LoadSnippetShortcuts(fromFile);
  SetRedraw(FALSE);
  DeleteAllItemData();
  Tree()->DeleteItem(-1);
  bool first = true;
  for (SnippetNode* node = root ? root->firstChild.get() : nullptr; node; node = node->nextSibling.get()) {
    AddNode(*node, 0, readAll, readFirst, first);
    first = false;
  }
  SetRedraw(TRUE);
  // The painter gets this view as its parameter, which PaintKeyCell casts back.
  const TreeKitCellPainter keyPainter{&PaintKeyCell, reinterpret_cast<LPARAM>(this)};
  Tree()->SetCellPainter(kSnippetKeyColumn, &keyPainter);
  if (remembered < Tree()->GetCount()) SelectItem(remembered, TRUE);
  // Reported here in any case, so the button states match the new rows even when no row was
  // selected again.
  if (selectionChanged) selectionChanged();
  // Last, because adding the rows looked up their shortcuts; the records now hold the keys
  // themselves.
  ClearSnippetShortcuts();
}

int SnippetTreeView::OnCreate(LPCREATESTRUCT create) {
  // The tree control is used just below, so the base class must have succeeded first.
  if (CTreeListView::OnCreate(create) == -1) return -1;
  const int widths[] = {kSnippetNameWidth, kSnippetDescriptionWidth};
  Tree()->SendMessage(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  return 0;
}

BOOL SnippetTreeView::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only notifications from this view's own tree are handled here; both the id and the window
  // handle have to match.
  if (LOWORD(wParam) != kSnippetTreeId || reinterpret_cast<HWND>(lParam) != Tree()->m_hWnd) {
    return CTreeListView::OnCommand(wParam, lParam);
  }
  switch (HIWORD(wParam)) {
    case kTreeKitSelectionChanged: NotePlainClick(); break;
    case kTreeKitSelectionDone: OnSelectionDone(); break;
    case kTreeKitButtonDown: OnButtonDown(); break;
    case kTreeKitButtonUp: OnButtonUp(); break;
    case kTreeKitFocusClick: OnFocusClick(); break;
    case kTreeKitToggle:
    case kTreeKitDoubleClick: ToggleExpandCaret(); break;
    default: return CTreeListView::OnCommand(wParam, lParam);
  }
  return TRUE;
}

BOOL SnippetTreeView::PaintKeyCell(LPARAM view, HDC dc, const RECT& cell, int item, const char16_t* text,
                                   BOOL selected) {
  const SnippetItemRecord* record = reinterpret_cast<SnippetTreeView*>(view)->SnippetOf(item);
  // FALSE reports that nothing was drawn, as for a row without a shortcut.
  if (!record || record->shortcut.IsEmpty()) return FALSE;
  const CString& shortcut = record->shortcut;
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, shortcut.GetString(), shortcut.GetLength(), &extent);
  RECT name = cell;
  // The name gives way to the shortcut: in a cell from 0 to 180 with a key 40 wide it ends at 132
  // and is cut with an ellipsis. In a very narrow cell the limit stops at the left edge rather
  // than passing it.
  name.right = std::max(cell.left, cell.right - extent.cx - kSnippetShortcutGap);
  ::DrawTextW(dc, text, -1, &name, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Selected rows keep the selection's text colour the kit chose.
  const COLORREF rowColor = ::GetTextColor(dc);
  if (!selected) ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  RECT key = cell;
  ::DrawTextW(dc, shortcut.GetString(), shortcut.GetLength(), &key,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_RIGHT);
  ::SetTextColor(dc, rowColor);
  return TRUE;
}

// Finds a row again after a reload by its node's key; -1 when no row has it.
int SnippetTreeView::ItemOfKey(const CString& key) const {
  for (int i = 0; i < Tree()->GetCount(); ++i) {
    if (const SnippetItemRecord* record = SnippetOf(i); record && record->snippet.key == key) return i;
  }
  return -1;
}

void SnippetTreeView::BeginInPlaceEdit(int item, int column) {
  // Kept for EndInPlaceEdit, which has to say which row the text belongs to.
  labelItem_ = item;
  CTreeListView::BeginInPlaceEdit(item, column);
}

void SnippetTreeView::EndInPlaceEdit() {
  CEditInlineTree* editor = Editor();
  if (!editor) return;
  CString text;
  // Read while the editor still exists, as ending the edit takes it away.
  editor->GetWindowText(text);
  const int item = labelItem_;
  CTreeListView::EndInPlaceEdit();
  // If the editor is still there the edit goes on, so the row number is kept and nothing is
  // reported.
  if (Editor()) return;
  // Cleared before the hook runs, because the hook may reload the view and enter this method
  // again; that inner call finds no editor and returns at once.
  labelItem_ = -1;
  if (labelEdited) labelEdited(item, text);
}

void SnippetTreeView::UpdateStatusText(int flag) {
  CTreeListView::UpdateStatusText(flag);
  if (selectionChanged) selectionChanged();
}

SnippetsPanel::SnippetsPanel(SnippetTreeView& view) : view_(view) {
  LivePanels().insert(this);
  view_.selectionChanged = [this] {
    if (LivePanels().count(this)) UpdateButtons();
  };
  view_.labelEdited = [this](int item, const CString& text) {
    if (LivePanels().count(this)) RenameItem(item, text);
  };
  g_currentPanel = this;
}

// Leaves the view alone, as it may already be gone. The hooks stay in a view that lives on, but
// find this panel missing from the live set and do nothing.
SnippetsPanel::~SnippetsPanel() {
  LivePanels().erase(this);
  if (g_currentPanel == this) g_currentPanel = nullptr;
}

SnippetsPanel* SnippetsPanel::Current() { return g_currentPanel; }

void SnippetsPanel::LoadSnippets() {
  CString folder;
  GetSnippetsFolder(folder);
  root_ = BuildSnippetTree(folder);
  view_.Reload(root_.get(), false, true, false);
}

// Deletes one file or folder and shows a message if that fails. False means either that the user
// declined or that the deletion failed; the caller then keeps the node.
bool SnippetsPanel::DeleteSnippetFile(const CString& name, const CString& path, bool ask) {
  const int flags = GetFileAttributeFlags(path);
  const bool readOnly = flags >= 0 && (flags & kReadOnlyFlag);
  const bool folder = flags >= 0 && (flags & kFolderFlag);
  const CString question =
      FormatScriptMessage(readOnly ? kAskDeleteReadOnlySnippet : kAskDeleteSnippet, name.GetString());
  if (!deleteWithoutAsking && ask && !AskYes(question)) return false;
  // The read-only mark is taken off before the deletion, and the folder bit is left out of what is
  // written: 0x21 becomes 0x20.
  if (readOnly) SetConfigurationFileAttributes(path, flags & ~kReadOnlyFlag & ~kFolderFlag);
  bool deleted = DeleteConfigurationFile(path);
  // The call stands before the || so that it runs even when the first deletion worked; success of
  // either one counts.
  if (folder) deleted = RemoveUserConfigurationCopy(path, true) || deleted;
  if (deleted) return true;
  const DWORD code = ::GetLastError();
  CString errorText;
  // Code 5, for example, takes the text at kFirstSystemErrorText + 5; code 16, or one whose text
  // cannot be loaded, takes the general text.
  if (code > kLastMappedErrorCode || !errorText.LoadString(kFirstSystemErrorText + code)) {
    errorText.LoadString(kUnknownErrorText);
  }
  CString kind;
  kind.LoadString(folder ? kDeleteFailedFolder : kDeleteFailedFile);
  host::MessageBox(FormatScriptMessage(kDeleteFailed, errorText.GetString(), kind.GetString()), MB_ICONEXCLAMATION);
  return false;
}

bool SnippetsPanel::RemoveSelected() {
  view_.EndInPlaceEdit();
  std::vector<int> selected;
  view_.GetSelectedItems(selected);
  if (selected.empty()) return false;
  // Several rows get this one question and none per item; a single row is asked about by name in
  // DeleteSnippetFile.
  if (selected.size() > 1 && !AskYes(FormatScriptMessage(kAskRemoveSnippets))) return false;
  bool changed = false;
  for (int item : selected) {
    const SnippetItemRecord* record = view_.SnippetOf(item);
    // The rows stay as they were during the loop, so the row numbers hold. A snippet whose folder
    // was removed earlier in the loop is no longer found by key and is skipped.
    SnippetNode* node = record ? FindSnippetNodeByKey(root_.get(), record->snippet.key) : nullptr;
    if (!node || node == root_.get()) continue;
    if (!node->path.IsEmpty()) {
      if (!DeleteSnippetFile(record->snippet.name, node->path, selected.size() == 1)) continue;
      // The detached subtree is held until its shortcuts are removed, since their ids are worked
      // out from the paths in it.
      std::unique_ptr<SnippetNode> removed = DetachSnippetNode(root_.get(), node);
      ForEachSnippet(*removed, [](const SnippetNode& snippet) { RemoveSnippetShortcut(SnippetIdOf(snippet.path)); });
    } else {
      DetachSnippetNode(root_.get(), node);
    }
    changed = true;
  }
  if (changed) {
    view_.Reload(root_.get(), false, true, false);
    // Reload selects by row number, which may now be a neighbour of the removed item, so the
    // selection is cleared.
    view_.SelectItem(-1, FALSE);
    UpdateButtons();
  }
  return changed;
}

bool SnippetsPanel::EndLabelEditing() {
  view_.EndInPlaceEdit();
  return view_.Editor() == nullptr;
}

// Chooses where a new entry goes: the first selected folder, the folder of the first selected
// snippet, or the root when nothing usable is selected.
SnippetNode* SnippetsPanel::TargetFolder() {
  std::vector<int> selected;
  view_.GetSelectedItems(selected);
  const SnippetItemRecord* record = selected.empty() ? nullptr : view_.SnippetOf(selected.front());
  SnippetNode* node = record ? FindSnippetNodeByKey(root_.get(), record->snippet.key) : nullptr;
  if (!node) return root_.get();
  if (node->isFolder) return node;
  SnippetNode* parent = FindSnippetParent(root_.get(), node);
  return parent ? parent : root_.get();
}

bool SnippetsPanel::AddAndEdit(SnippetNode* folder, std::unique_ptr<SnippetNode> node) {
  // Copied first, because the node is moved into the tree before its row is looked up.
  const CString key = node->key;
  folder->expanded = true;
  InsertSnippetNode(*folder, std::move(node));
  view_.Reload(root_.get(), false, false, false);
  const int item = view_.ItemOfKey(key);
  if (item < 0) return false;
  view_.SelectItem(-1, FALSE);
  view_.SelectItem(item, TRUE);
  UpdateButtons();
  view_.BeginInPlaceEdit(item, 0);
  return true;
}

bool SnippetsPanel::NewFolder() {
  if (!root_ || !EndLabelEditing()) return false;
  // Asked for after the edit has ended, as that may have renamed nodes and rebuilt the rows.
  SnippetNode* folder = TargetFolder();
  const CString path = UniqueSnippetEntryPath(folder->path, u"untitled", CString());
  if (!CreateSnippetFolderAt(path)) return false;
  return AddAndEdit(folder, MakeSnippetNode(path, path.Mid(path.ReverseFind(u'\\') + 1), true));
}

bool SnippetsPanel::NewSnippet() {
  if (!root_ || !EndLabelEditing()) return false;
  SnippetNode* folder = TargetFolder();
  const CString path = UniqueSnippetEntryPath(folder->path, u"untitled", kSnippetExtension);
  CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  name = name.Left(name.GetLength() - CString(kSnippetExtension).GetLength());
  if (!CreateEmptySnippetAt(path, name)) return false;
  return AddAndEdit(folder, MakeSnippetNode(path, name, false));
}

bool SnippetsPanel::Rename() {
  if (!EndLabelEditing()) return false;
  std::vector<int> selected;
  view_.GetSelectedItems(selected);
  if (selected.empty()) return false;
  view_.BeginInPlaceEdit(selected.front(), 0);
  // Opening the editor is all that happens here; the renaming follows in RenameItem when the edit
  // ends.
  return view_.Editor() != nullptr;
}

bool SnippetsPanel::RenameItem(int item, const CString& typed) {
  CString name = typed;
  name.Trim();
  const SnippetItemRecord* record = view_.SnippetOf(item);
  SnippetNode* node = record ? FindSnippetNodeByKey(root_.get(), record->snippet.key) : nullptr;
  // A snippet's name lives in its file; a folder's is the file system's.
  const bool usable = node && (node->isFolder ? IsUsableSnippetEntryName(name) : !name.IsEmpty());
  // The record is read only once a node is known to exist. An unusable or unchanged name just
  // reloads, which puts the old label back.
  if (!usable || node == root_.get() || name == record->snippet.name) {
    view_.Reload(root_.get(), false, false, false);
    return false;
  }
  if (!node->isFolder) {
    if (!WriteSnippetName(node->path, name)) return false;
    node->name = name;
    // The node takes over the description the row showed, because the reload below does not read
    // snippets inside folders from their files.
    node->description = record->snippet.description;
  } else {
    const CString folder = node->path.Left(node->path.ReverseFind(u'\\'));
    const CString path = folder + u"\\" + name;
    std::vector<CString> oldIds;
    // The old ids are collected before the move, because they derive from paths that
    // MoveSnippetNodePath replaces.
    ForEachSnippet(*node, [&oldIds](const SnippetNode& snippet) { oldIds.push_back(SnippetIdOf(snippet.path)); });
    if (!MoveConfigurationFile(node->path, path)) {
      host::MessageBox(FormatScriptMessage(kRenameFailed, name.GetString()), MB_ICONEXCLAMATION);
      view_.Reload(root_.get(), false, false, false);
      return false;
    }
    // Found before detaching; afterwards the node is not below the root and has no parent to find.
    SnippetNode* parent = FindSnippetParent(root_.get(), node);
    std::unique_ptr<SnippetNode> moved = DetachSnippetNode(root_.get(), node);
    moved->name = name;
    MoveSnippetNodePath(*moved, path);
    size_t next = 0;
    // This walk meets the same snippets in the same order as the one that gathered oldIds, so a
    // counter is enough to pair old and new ids.
    ForEachSnippet(
        *moved, [&](const SnippetNode& snippet) { RenameSnippetShortcut(oldIds[next++], SnippetIdOf(snippet.path)); });
    InsertSnippetNode(parent ? *parent : *root_, std::move(moved));
  }
  // The node pointer is still good: detaching and inserting pass on ownership, not the object. The
  // key is read after the path change and finds the row at its new place in name order.
  const CString key = node->key;
  view_.Reload(root_.get(), false, false, false);
  const int renamed = view_.ItemOfKey(key);
  view_.SelectItem(-1, FALSE);
  if (renamed >= 0) view_.SelectItem(renamed, TRUE);
  UpdateButtons();
  return true;
}

void SnippetsPanel::UpdateButtons() {
  std::vector<int> selected;
  view_.GetSelectedItems(selected);
  const SnippetItemRecord* first = selected.empty() ? nullptr : view_.SnippetOf(selected.front());
  const bool snippetFirst = first && !first->snippet.isFolder;
  // Editing needs exactly one selected snippet, while inserting goes by the first selected row
  // even when there are more.
  canEdit_ = selected.size() == 1 && snippetFirst;
  CorvelDoc* document = nullptr;
  RunRange range;
  // The edit target is looked for only when a snippet comes first; here just its existence
  // matters, and document and range are discarded.
  canInsert_ = snippetFirst && GetActiveEditTarget(&document, &range);
  if (buttonsChanged) buttonsChanged();
}

int SnippetsPanel::FindItemByPath(const CString& folders, const CString& name) {
  const int count = view_.Tree()->GetCount();
  if (folders.IsEmpty() || count == 0) return -1;
  int folder = 0;
  int result = 0;
  // Takes the path apart at the slashes: Group/Sub gives Group from 0 to 5, then Sub from 6 to 9,
  // and the start of 10 ends the loop. A trailing slash adds an empty last component that has to
  // match as well.
  for (int start = 0; start <= folders.GetLength();) {
    int end = folders.Find(u'/', start);
    if (end < 0) end = folders.GetLength();
    const CString component = folders.Mid(start, end - start);
    start = end + 1;
    result = -1;
    for (int i = folder; i < count; ++i) {
      const SnippetItemRecord* record = view_.SnippetOf(i);
      if (record && record->snippet.isFolder && record->snippet.name == component) {
        result = i;
        break;
      }
    }
    // A component that matches no folder row ends the search with -1.
    if (result < 0) break;
    if (result != 0) view_.Tree()->Expand(result, TRUE);
    folder = result;
  }
  if (result <= 0) return result;
  for (int i = folder; i < count; ++i) {
    const SnippetItemRecord* record = view_.SnippetOf(i);
    if (record && record->snippet.name == name) return i;
  }
  // When no row has the name, the folder itself is the answer.
  return folder;
}

bool SnippetsPanel::SetSelectedSnippet(const CString& folders, const CString& name) {
  const int item = FindItemByPath(folders, name);
  if (item < 0 || item >= view_.Tree()->GetCount()) return false;
  view_.SelectItem(-1, FALSE);
  view_.SelectItem(item, TRUE);
  UpdateButtons();
  return true;
}

bool SnippetsPanel::CanAddKeyboardShortcut() const {
  std::vector<int> selected;
  view_.GetSelectedItems(selected);
  if (selected.size() != 1) return false;
  const SnippetItemRecord* record = view_.SnippetOf(selected.front());
  return record && !record->snippet.isFolder;
}

bool SnippetsPanel::InsertSelected(bool activeContentCheck) {
  std::vector<int> selected;
  view_.GetSelectedItems(selected);
  const SnippetItemRecord* record = selected.empty() ? nullptr : view_.SnippetOf(selected.front());
  if (!record || record->snippet.isFolder) return false;
  // The temporary node carries just what loading needs; the file is read anew, so the insertion
  // does not depend on what the row had loaded.
  SnippetNode node;
  node.path = record->snippet.path;
  node.name = record->snippet.name;
  SnippetRecord snippet;
  LoadSnippet(node, snippet, false);
  snippet.path = node.path;
  CorvelDoc* document = nullptr;
  RunRange range;
  if (!GetActiveEditTarget(&document, &range)) return false;
  return InsertSnippetRecord(document, range, activeContentCheck, snippet);
}

bool SnippetsPanel::InsertSnippet(const CString& path) {
  if (path.IsEmpty()) {
    view_.EndInPlaceEdit();
    // The edit could not be ended, so the selected snippet is not inserted.
    if (view_.Editor()) return false;
  }
  // Inserting moves the activation to the page; the panel keeps where it
  // was last activated from for the next insertion.
  CFloaterFrame* floater = FindParentFloater(&view_);
  const bool activatedFromInsertPanel = floater && floater->ActivatedFromInsertContainer();
  // Outside a floater both values are false, and there is no state to put back afterwards.
  const bool activeContentCheck = floater && floater->GetTargetKind() >= 2;
  const bool inserted =
      path.IsEmpty() ? InsertSelected(activeContentCheck) : InsertSnippetAtPath(path, activeContentCheck);
  if (floater) floater->SetActivatedFromInsertContainer(activatedFromInsertPanel);
  return inserted;
}
