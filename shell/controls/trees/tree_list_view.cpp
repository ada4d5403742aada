/*
 * Hosts a kit tree that fills the view, ties a record to each item and remembers which folders are
 * open by key instead of by index. OnCreate makes and sets up the kit window; InsertItem adds
 * items with their texts, picture and record; the view owns the records, and DeleteAllItemData
 * frees them. expandedKeys_ is the shared state behind the expand methods: ToggleExpand changes
 * it, and ExpandRemembered applies it to the items now in the tree. Methods that work on another
 * column switch the kit's current column and must set it back to 0.
 */
#include "shell/controls/trees/tree_list_view.h"

#include <algorithm>
#include <string>

#include "foundation/drawing/app_colors.h"
#include "platform/gdi/sys_colors.h"
#include "shell/controls/trees/tree_wait_cursor.h"

namespace {
constexpr UINT kSetRedraw = 0x000B;    // WM_SETREDRAW
constexpr UINT kVKeyToItem = 0x002E;   // WM_VKEYTOITEM
constexpr UINT kContextMenu = 0x007B;  // WM_CONTEXTMENU
}  // namespace

IMPLEMENT_DYNCREATE(CTreeListView, CView)

BEGIN_MESSAGE_MAP(CTreeListView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(kVKeyToItem, OnKeyToItemMessage)
ON_MESSAGE(kContextMenu, OnContextMenuMessage)
END_MESSAGE_MAP()

CTreeListView::CTreeListView(int treeId) : treeId_(treeId), tree_(new CSftTree) {}

CTreeListView::~CTreeListView() { delete tree_; }

int CTreeListView::OnCreate(LPCREATESTRUCT create) {
  TreeWaitCursor wait;
  if (CView::OnCreate(create) == -1) return -1;
  // Created with no size; the end of this method fits it to the client area.
  if (!tree_->Create(GetTreeStyle(), RECT{0, 0, 0, 0}, this, static_cast<UINT>(treeId_))) return -1;
  CPalette* palette = GetAppPalette();
  // Without an application palette the system's default one is used.
  const HGDIOBJ treePalette = palette ? palette->m_hObject : ::GetStockObject(DEFAULT_PALETTE);
  tree_->SendMessage(kTreeKitSetPalette, 0, reinterpret_cast<LPARAM>(treePalette));
  // The window and its text in the system's colours.
  TreeKitColors colors{};
  tree_->SendMessage(kTreeKitGetColors, 0, reinterpret_cast<LPARAM>(&colors));
  colors.window = ::GetSysColor(COLOR_WINDOW);
  colors.text = ::GetSysColor(COLOR_WINDOWTEXT);
  tree_->SendMessage(kTreeKitSetColors, 0, reinterpret_cast<LPARAM>(&colors));
  tree_->SendMessage(kTreeKitOptionA, 1);
  tree_->SendMessage(kTreeKitOptionC, 1);
  tree_->SendMessage(kTreeKitSelectionLook, static_cast<WPARAM>(GetSelectionLook()));
  tree_->SendMessage(kTreeKitOptionB, 1);
  tree_->SendMessage(kTreeKitOptionD, 1);
  tree_->SendMessage(kTreeKitOptionE, 5);
  tree_->SendMessage(kTreeKitOptionF, 0, 1);
  // The kit now holds a pointer to this view, which OnDestroy takes back.
  tree_->SendMessage(kTreeKitSetCallback, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&ItemCallback));
  if (const TreeKitImages* pictures = pictures_.Get())
    tree_->SendMessage(kTreeKitSetImages, 0, reinterpret_cast<LPARAM>(pictures));
  // The tree fills the view from the start, as it does after each resize.
  RECT client{};
  GetClientRect(&client);
  tree_->MoveWindow(0, 0, client.right, client.bottom, FALSE);
  return 0;
}

// The kit knows only a plain function and a number, so the view travels as that number and is
// turned back into a pointer here.
void CTreeListView::ItemCallback(LPARAM view, int code, int item) {
  reinterpret_cast<CTreeListView*>(view)->OnItemCallback(code, item);
}

// Changes only the column's width. The definition passed in is just a starting value that the
// kit's answer replaces, so other settings the column has now are kept.
void CTreeListView::SetColumnValue(int column, const TreeKitColumn& definition, int value) {
  TreeKitColumn current = definition;
  if (!tree_->m_hWnd ||
      !tree_->SendMessage(kTreeKitGetColumn, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&current)))
    return;
  if (current.width == value) return;
  current.width = value;
  tree_->SendMessage(kTreeKitSetColumn, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&current));
}

void CTreeListView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (tree_->m_hWnd) tree_->MoveWindow(0, 0, cx, cy, TRUE);
}

void CTreeListView::OnDestroy() {
  // An editor still open goes with the view.
  CancelInPlaceEdit();
  HideTip();
  if (tipWindow_) ::DestroyWindow(tipWindow_);
  tipWindow_ = nullptr;
  // Cut off before the records go, so the kit cannot call back into a view that is being taken
  // down.
  if (tree_->m_hWnd) tree_->SendMessage(kTreeKitSetCallback, 0, 0);
  // Needs the kit window, which still exists here because a parent gets WM_DESTROY before its
  // children are destroyed.
  DeleteAllItemData();
  clipboardKeys.clear();
  savedSelectionKeys_.clear();
  statusSelection_.clear();
  CView::OnDestroy();
}

// The switch does not count nested calls: one TRUE turns drawing on again whatever number of FALSE
// came before. That is why the expand methods take flags to leave it off.
void CTreeListView::SetRedraw(BOOL on) {
  if (!tree_->m_hWnd) return;
  tree_->SendMessage(kSetRedraw, on);
  if (on) {
    tree_->Invalidate();
    tree_->UpdateWindow();
  }
}

TreeItemRecord* CTreeListView::RecordOf(int item) const {
  if (!tree_->m_hWnd || item < 0) return nullptr;
  return reinterpret_cast<TreeItemRecord*>(tree_->SendMessage(kTreeKitGetRecord, static_cast<WPARAM>(item)));
}

// Without a record or an entry for the column, the answer is a plain look: colour 0 and style 0.
TreeCellLook CTreeListView::GetCellLook(int item, int column) const {
  TreeCellLook plain{column, 0, 0};
  TreeItemRecord* record = RecordOf(item);
  if (!record) return plain;
  const auto found = std::find_if(record->cellLooks.begin(), record->cellLooks.end(),
                                  [&](const TreeCellLook& look) { return look.column == column; });
  return found == record->cellLooks.end() ? plain : *found;
}

void CTreeListView::SetCellLook(int item, const TreeCellLook& look) {
  TreeItemRecord* record = RecordOf(item);
  if (!record) return;
  // The old entry goes first, so a column has at most one. Colour 0 with style 0 means plain and
  // is not stored, which makes it the way to clear a look.
  std::erase_if(record->cellLooks, [&](const TreeCellLook& held) { return held.column == look.column; });
  if (look.colour != 0 || look.style != 0) record->cellLooks.push_back(look);
  if (tree_->m_hWnd) tree_->Invalidate();
}

CString CTreeListView::TextOf(int item, int column) {
  CString out;
  // The kit reads text from its current column, so that is switched first and put back to 0 before
  // returning.
  if (!tree_->m_hWnd || tree_->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(column)) < 0) return out;
  const int length = static_cast<int>(tree_->SendMessage(kTreeKitGetTextLength, static_cast<WPARAM>(item)));
  if (length > 0) {
    // One character more than the length, for the terminating zero the kit writes; the resize
    // below cuts it off again.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    tree_->SendMessage(kTreeKitGetText, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    out = text.c_str();
  }
  tree_->SendMessage(kTreeKitSetCurrentColumn, 0);
  return out;
}

// Compares without regard to case. The records and the last argument are there for subclasses that
// order by something else.
int CTreeListView::CompareItems(const CString& a, const CString& b, TreeItemRecord*, TreeItemRecord*, int) {
  return a.CompareNoCase(b);
}

int CTreeListView::InsertItem(TreeItemRecord* record, int level, int position, const std::vector<CString>& extraTexts,
                              bool expanded, bool expandNow) {
  const int item = tree_->InsertItem(record ? record->name.GetString() : u"", position);
  tree_->SetLevel(item, level);
  const int columns = static_cast<int>(tree_->SendMessage(kTreeKitColumns));
  // The first column already has the record's name, so extra text i goes to column i + 1. With
  // three columns at most two extra texts are used and the rest are ignored.
  for (int i = 0; i < static_cast<int>(extraTexts.size()) && i < columns - 1; ++i) {
    if (tree_->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(i + 1)) >= 0)
      tree_->SetItemText(item, extraTexts[static_cast<size_t>(i)].GetString());
  }
  tree_->SendMessage(kTreeKitSetCurrentColumn, 0);
  if (record && record->imageId != -1) SetImage(item, record->imageId);
  if (record) record->itemIndex = item;
  // From here the record is found only through its item, and the view has to free it.
  tree_->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(record));
  tree_->Expand(item, expanded);
  // This must come after the texts are set, because the key is read back from the item's text.
  if (expanded) {
    CString key;
    GetItemKey(item, key);
    AddExpandedKey(key);
    if (expandNow) ExpandRemembered();
  }
  return item;
}

// Frees the records but leaves the items in place. Each pointer is cleared as well, so a second
// call, or RecordOf in between, does not meet a freed record.
void CTreeListView::DeleteAllItemData() {
  if (!tree_->m_hWnd) return;
  for (int i = 0; i < tree_->GetCount(); ++i) {
    delete RecordOf(i);
    tree_->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(i), 0);
  }
}

void CTreeListView::SetImage(int item, int image) { tree_->SetImage(item, image); }

void CTreeListView::GetItemKey(int item, CString& out) { out = TextOf(item, keyColumn_); }

// The search position is given to the kit as start - 1, so a search from the top, start 0, passes
// -1.
int CTreeListView::FindItemByKey(int start, const CString& key) {
  if (!tree_->m_hWnd || tree_->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(keyColumn_)) < 0) return -1;
  const int item = static_cast<int>(
      tree_->SendMessage(kTreeKitFindText, static_cast<WPARAM>(start - 1), reinterpret_cast<LPARAM>(key.GetString())));
  tree_->SendMessage(kTreeKitSetCurrentColumn, 0);
  return item;
}

// Steps through the keys with position as the cursor. With two keys, position 0 gives the first
// and becomes 1, then gives the second and becomes -1. The last key thus comes together with -1,
// so a caller must use it before it stops; a position out of range leaves out untouched.
void CTreeListView::GetNextExpanded(CString& out, int& position) const {
  if (position < 0 || position >= static_cast<int>(expandedKeys_.size())) {
    position = -1;
    return;
  }
  out = expandedKeys_[static_cast<size_t>(position)];
  position = position + 1 < static_cast<int>(expandedKeys_.size()) ? position + 1 : -1;
}

void CTreeListView::RemoveExpandedAt(int position) {
  if (position >= 0 && position < static_cast<int>(expandedKeys_.size()))
    expandedKeys_.erase(expandedKeys_.begin() + position);
}

int CTreeListView::FindExpanded(const CString& key, int start) const {
  for (size_t i = static_cast<size_t>(std::max(start, 0)); i < expandedKeys_.size(); ++i)
    if (expandedKeys_[i] == key) return static_cast<int>(i);
  return -1;
}

// Puts the key exactly where asked, with the position held to the list's ends. Unlike
// AddExpandedKey it checks neither for duplicates nor for length order.
void CTreeListView::InsertExpandedBefore(int position, const CString& key) {
  const size_t at = position < 0 ? 0 : std::min(static_cast<size_t>(position), expandedKeys_.size());
  expandedKeys_.insert(expandedKeys_.begin() + static_cast<std::ptrdiff_t>(at), key);
}

// The new key goes where its length puts it, not to the old position; if it is already in the
// list, only the removal has an effect.
void CTreeListView::ReplaceExpandedKey(int position, const CString& key) {
  RemoveExpandedAt(position);
  AddExpandedKey(key);
}

// Keeps shorter keys first and drops duplicates. Where a folder's key begins with its parent's,
// the parent is therefore opened first. Among equal lengths the new key goes last: a key of length
// 5 added to lengths 2, 5 and 8 lands just before the 8.
void CTreeListView::AddExpandedKey(const CString& key) {
  if (std::find(expandedKeys_.begin(), expandedKeys_.end(), key) != expandedKeys_.end()) return;
  const auto longer = std::find_if(expandedKeys_.begin(), expandedKeys_.end(),
                                   [&](const CString& held) { return held.GetLength() > key.GetLength(); });
  expandedKeys_.insert(longer, key);
}

void CTreeListView::ExpandRemembered() {
  for (const CString& key : expandedKeys_) {
    // A key without an item is passed over but stays in the list, so it takes effect once such an
    // item is added.
    const int item = FindItemByKey(0, key);
    if (item >= 0) tree_->Expand(item, TRUE);
  }
}

bool CTreeListView::IsExpandedKey(int item) {
  CString key;
  GetItemKey(item, key);
  return std::find(expandedKeys_.begin(), expandedKeys_.end(), key) != expandedKeys_.end();
}

// False only when the sole item below is the placeholder text. Descendants follow their parent
// directly, so that one is at item + 1.
bool CTreeListView::HasRealChildren(int item) {
  if (tree_->GetDependentCount(item, TRUE) != 1) return true;
  return TextOf(item + 1, nameColumn_) != CString(kTreePlaceholder);
}

void CTreeListView::SetExpandedKeys(const std::vector<CString>& keys) {
  // Replaced before the loop, since IsExpandedKey must judge by the new list. Open folders not in
  // it are closed, then those in it are opened.
  expandedKeys_ = keys;
  for (int i = tree_->GetCount() - 1; i >= 0; --i) {
    TreeItemRecord* record = RecordOf(i);
    if (!record || !record->folder || !tree_->IsExpanded(i) || IsExpandedKey(i)) continue;
    tree_->Expand(i, FALSE);
    if (record->imageId != -1 && GetClosedFolderImage() != -1) SetImage(i, GetClosedFolderImage());
  }
  ExpandRemembered();
}

int CTreeListView::ToggleExpand(int item, int keepRedrawOffA, int keepRedrawOffB) {
  TreeItemRecord* record = RecordOf(item);
  // A record that is no folder stops here, before drawing is turned off; an item without any
  // record goes on.
  if (record && !record->folder) return 0;
  // Goes by the remembered key, not by the kit's state, so the list and the tree change together.
  const bool expanded = IsExpandedKey(item);
  SetRedraw(FALSE);
  tree_->Expand(item, !expanded);
  CString key;
  GetItemKey(item, key);
  if (expanded) {
    // Removes every equal key, since SetExpandedKeys and InsertExpandedBefore can let duplicates
    // in. Keys of folders further down stay.
    expandedKeys_.erase(std::remove(expandedKeys_.begin(), expandedKeys_.end(), key), expandedKeys_.end());
    if (record && record->imageId != -1 && GetClosedFolderImage() != -1) SetImage(item, GetClosedFolderImage());
  } else {
    if (record && record->imageId != -1 && GetOpenFolderImage() != -1) SetImage(item, GetOpenFolderImage());
    AddExpandedKey(key);
    // Folders below that were open before this one was closed still have their keys, so they open
    // again with it.
    ExpandRemembered();
  }
  // If either flag is set, drawing stays off and the caller must turn it on again.
  if (!keepRedrawOffA && !keepRedrawOffB) SetRedraw(TRUE);
  return 0;
}

// With Control held the whole branch opens or closes, otherwise just the caret's item. Drawing
// stays off throughout, so the tree is repainted once at the end.
void CTreeListView::ToggleExpandCaret() {
  const int caret = tree_->GetCaretIndex();
  if (caret < 0) return;
  SetRedraw(FALSE);
  const bool control = (::GetKeyState(0x11) & 0x8000) != 0;  // VK_CONTROL
  if (control && tree_->IsExpanded(caret)) {
    CollapseAll(caret);
  } else {
    TreeWaitCursor wait;
    if (control)
      ExpandAll(caret);
    else
      ToggleExpand(caret, 0, 1);
  }
  SetRedraw(TRUE);
}

int CTreeListView::ExpandAll(int item) {
  // The method here returns 0, but a subclass may answer -1 to stop the whole run.
  if (RecordOf(item) && !tree_->IsExpanded(item) && ToggleExpand(item, 0, 1) == -1) return -1;
  const int level = tree_->GetLevel(item);
  // Counted after the item was opened, so items added by that are included. Going backwards keeps
  // the indexes still to come valid when opening a child adds items below it. Only direct children
  // are handled here, the recursion does the rest: item 2 with three descendants visits 5, 4 and
  // 3.
  for (int i = item + tree_->GetDependentCount(item, TRUE); i > item; --i) {
    TreeItemRecord* record = RecordOf(i);
    if (tree_->GetLevel(i) == level + 1 && record && record->folder && ExpandAll(i) == -1) return -1;
  }
  return 0;
}

// Closes the inner folders before the item itself, so their keys leave the list too and they do
// not open again with it later.
int CTreeListView::CollapseAll(int item) {
  const int level = tree_->GetLevel(item);
  for (int i = item + tree_->GetDependentCount(item, TRUE); i > item; --i) {
    TreeItemRecord* record = RecordOf(i);
    if (tree_->GetLevel(i) == level + 1 && record && record->folder) CollapseAll(i);
  }
  if (RecordOf(item) && tree_->IsExpanded(item)) ToggleExpand(item, 0, 1);
  return 0;
}

// Like ExpandAll, but it also clears the selection of everything below the item. Opening a folder
// leaves drawing off, so the caller has to turn it on again.
int CTreeListView::ExpandSubtree(int item, int a, bool skipFlagged) {
  if (RecordOf(item) && !tree_->IsExpanded(item) && ToggleExpand(item, 1, 0) == -1) return -1;
  const int level = tree_->GetLevel(item);
  for (int i = item + tree_->GetDependentCount(item, TRUE); i > item; --i) {
    // Done before the checks, so plain items and skipped folders are deselected as well.
    tree_->SelectItem(i, FALSE);
    TreeItemRecord* record = RecordOf(i);
    if (tree_->GetLevel(i) != level + 1 || !record || !record->folder || (skipFlagged && record->skip)) continue;
    if (ExpandSubtree(i, a, skipFlagged) == -1) return -1;
  }
  return 0;
}

int CTreeListView::ExpandSelectedSubtrees(int a, bool skipFlagged) {
  // The selection is copied first, because ExpandSubtree changes it during the run. It is taken
  // from the back, so items added by opening one folder do not shift those before it.
  std::vector<int> selected;
  GetSelectedItems(selected);
  int result = 0;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    const int item = *it;
    TreeItemRecord* record = RecordOf(item);
    // Item 0 counts as the root and is expanded even if its record is no folder, unless
    // firstItemIsOrdinary is set. Any other item must be a folder and still be selected when its
    // turn comes.
    const bool root = item == 0 && !firstItemIsOrdinary;
    if (!root && !(record && record->folder && tree_->IsSelected(item))) continue;
    result = ExpandSubtree(item, a, skipFlagged);
    // A -1 ends the run and is returned; with nothing to expand the result is 0.
    if (result == -1) break;
  }
  return result;
}
