// Sorting, the selection and scroll position kept around refills, and
// finding and selecting items by path.
#include <algorithm>
#include <unordered_map>

#include "shell/controls/trees/tree_list_view.h"

namespace {

// The first ancestor of the tree window that is a tree-list view.
CTreeListView* ViewAbove(HWND tree) {
  // FromHandlePermanent yields only windows with a CWnd attached, so other windows on the way up
  // are passed over.
  for (HWND h = ::GetParent(tree); h; h = ::GetParent(h))
    if (auto* view = dynamic_cast<CTreeListView*>(CWnd::FromHandlePermanent(h))) return view;
  return nullptr;
}

}  // namespace

// The tree calls this without a view pointer, so the view is looked up from the window handle. A
// negative result puts the first item ahead. A missing first record gives 1 in ascending order and
// -1 in descending order.
int CALLBACK CTreeListView::CompareForSort(HWND tree, const char16_t* a, const char16_t* b, LPARAM recordA,
                                           LPARAM recordB) {
  CTreeListView* view = ViewAbove(tree);
  if (!view) return 0;
  auto* first = reinterpret_cast<TreeItemRecord*>(recordA);
  auto* second = reinterpret_cast<TreeItemRecord*>(recordB);
  const int flip = view->descending_ ? -1 : 1;
  // Items without a record go last, or first when descending; two of them
  // keep their order, so that the ordering stays consistent.
  if (!first) return second ? flip : 0;
  if (!second) return -flip;
  if (first->folder == second->folder)
    return flip * view->CompareItems(CString(a), CString(b), first, second, view->sortColumn_);
  // Folders come before files in both directions.
  return first->folder ? -1 : 1;
}

// The sort column is the tree's current column just for the sort; column 0 is put back afterwards.
void CTreeListView::SortChildrenOf(int parent) {
  tree_->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(sortColumn_));
  tree_->SendMessage(kTreeKitSortChildren, static_cast<WPARAM>(parent), reinterpret_cast<LPARAM>(&CompareForSort));
  tree_->SendMessage(kTreeKitSetCurrentColumn, 0);
}

// Parent -1 stands for the top level. Sorting the children of row i moves only rows below it, so a
// single walk downwards reaches each expanded row in its final place.
void CTreeListView::SortExpandedRows() {
  SortChildrenOf(-1);
  for (int i = 0; i < tree_->GetCount(); ++i)
    if (IsExpandedKey(i)) SortChildrenOf(i);
}

void CTreeListView::OnColumnClick() {
  if (!tree_->m_hWnd) return;
  const int column = static_cast<int>(tree_->SendMessage(kTreeKitLastClickedColumn));
  // A first click on column 1 sorts it ascending, a second one descending; a click on column 0
  // then starts ascending again.
  if (column == sortColumn_) {
    descending_ = !descending_;
  } else {
    sortColumn_ = column;
    descending_ = false;
  }
  // Lives until the method returns and so covers both the sorting and the restored selection.
  StTreeListViewDisableUpdates quiet(this);
  // Row numbers change with the sort, so the selection is kept by key and selected again
  // afterwards.
  SaveSelection();
  tree_->SelectItem(-1, FALSE);
  SortExpandedRows();
  RestoreSelection();
}

// Leaves out rows that are not shown or have no record. Item 0 skips this test where it is not an
// ordinary item. Without a tree window the list comes back empty.
void CTreeListView::GetSelectedKeys(std::vector<CString>& out) {
  out.clear();
  std::vector<int> selected;
  if (GetSelectedItems(selected) < 0) return;
  for (int item : selected) {
    CString key;
    if (item == 0 && !firstItemIsOrdinary) {
      GetItemKey(0, key);
      out.push_back(key);
    } else if (tree_->IsShown(item) && RecordOf(item)) {
      GetItemKey(item, key);
      out.push_back(key);
    }
  }
}

// Selected items are kept by key, but the caret by row number. While stateFrozen_ is set, the
// state saved earlier stays.
void CTreeListView::SaveSelection() {
  if (stateFrozen_ || !tree_->m_hWnd) return;
  savedCaret_ = tree_->GetCaretIndex();
  savedSelectionKeys_.clear();
  std::vector<int> selected;
  GetSelectedItems(selected);
  for (int item : selected) {
    CString key;
    GetItemKey(item, key);
    savedSelectionKeys_.push_back(key);
  }
}

void CTreeListView::RestoreSelection() {
  if (stateFrozen_ || !tree_->m_hWnd) return;
  // Starts at the first visible row and drops to the topmost row selected again: with 12 visible
  // first and rows 5 and 20 restored, row 5 is scrolled into view.
  int remembered = static_cast<int>(tree_->SendMessage(kTreeKitGetFirstVisible));
  // One walk gives every key its first item, as a search from item 0 would.
  std::unordered_map<std::u16string, int> firstWithKey;
  firstWithKey.reserve(static_cast<size_t>(tree_->GetCount()));
  for (int i = 0; i < tree_->GetCount(); ++i) {
    CString key;
    GetItemKey(i, key);
    // emplace leaves an existing entry alone, so a key that occurs twice keeps its lowest row.
    firstWithKey.emplace(std::u16string(key.GetString()), i);
  }
  for (const CString& key : savedSelectionKeys_) {
    const auto found = firstWithKey.find(std::u16string(key.GetString()));
    // A key whose item has gone is skipped.
    if (found == firstWithKey.end()) continue;
    tree_->SelectItem(found->second, TRUE);
    remembered = std::min(remembered, found->second);
  }
  // The caret does not stay on a placeholder row but goes to the row above it.
  if (savedCaret_ >= 0 && savedCaret_ < tree_->GetCount() && TextOf(savedCaret_, nameColumn_) == kTreePlaceholder)
    --savedCaret_;
  if (tree_->IsShown(savedCaret_)) tree_->SetCaretIndex(savedCaret_);
  if (remembered >= 0) tree_->MakeVisible(remembered);
}

void CTreeListView::SaveScroll() {
  if (!stateFrozen_ && tree_->m_hWnd) savedScroll_ = static_cast<int>(tree_->SendMessage(kTreeKitGetScroll));
}

void CTreeListView::RestoreScroll() {
  if (!stateFrozen_ && tree_->m_hWnd) tree_->SendMessage(kTreeKitSetScroll, static_cast<WPARAM>(savedScroll_));
}

// With single selection the second argument has no effect: the given item simply becomes the
// selection. Returns -1 without a tree window, otherwise 0.
int CTreeListView::SelectItem(int item, BOOL on) {
  if (!tree_->m_hWnd) return -1;
  if (MultipleSelection())
    tree_->SelectItem(item, on);
  else
    tree_->SetSelection(item);
  return 0;
}

// Sends the view a WM_COMMAND in the tree's name, with code 4 for item -1 and code 5 for a real
// item.
int CTreeListView::SelectItemAndNotify(int item, BOOL on) {
  const int result = SelectItem(item, on);
  if (result == -1) return -1;
  SendMessage(WM_COMMAND, MAKEWPARAM(treeId_, item == -1 ? 4 : 5), reinterpret_cast<LPARAM>(tree_->m_hWnd));
  return result;
}

// Returns the number of items, or -1 without a tree window. With single selection the one entry is
// whatever the tree reports, so callers have to check it for a negative value.
int CTreeListView::GetSelectedItems(std::vector<int>& out) {
  out.clear();
  if (!tree_->m_hWnd) return -1;
  if (!MultipleSelection()) {
    out.push_back(tree_->GetSelection());
    return 1;
  }
  const int count = tree_->GetSelectedCount();
  if (count < 1) return 0;
  out.resize(static_cast<size_t>(count));
  const int n = static_cast<int>(
      tree_->SendMessage(kTreeKitGetSelectedItems, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(out.data())));
  // Cuts the buffer to the entries really written; a negative answer leaves it empty and is still
  // returned.
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return n;
}

CString CTreeListView::UpperKey(CString text) {
  text.MakeUpper();
  NormalizeKey(&text);
  return text;
}

// The column holds whole paths, so each level is searched by its full text. With "C:" in item 0,
// "C:\a\b" first looks for "C:\a", and that for "C:"; on the way back each parent is opened and
// the next path is searched among the rows. An empty path means item 0, and a parent that is not
// found ends the search with -1. Folders opened on the way stay open.
int CTreeListView::FindItemByPath(const CString& path, int column, int keepRedrawOff) {
  if (path.IsEmpty()) return 0;
  if (!tree_->m_hWnd || tree_->GetCount() == 0) return -1;
  const CString wanted = UpperKey(path);
  if (UpperKey(TextOf(0, column)) == wanted) return 0;
  int parent = 0;
  const int cut = pathSeparator.IsEmpty() ? -1 : path.ReverseFind(pathSeparator[0]);
  if (cut >= 0) {
    parent = FindItemByPath(path.Left(cut), column, keepRedrawOff);
    if (parent == -1) return -1;
  }
  if (!tree_->IsExpanded(parent)) ToggleExpand(parent, 0, keepRedrawOff);
  // The search has to come after the parent is opened, so that its children are among the rows.
  for (int i = 0; i < tree_->GetCount(); ++i)
    if (UpperKey(TextOf(i, column)) == wanted) return i;
  return -1;
}

// Replaces the selection and returns 2 when all paths were found, 1 for some and 0 for none, which
// includes an empty list. Paths not found are added to failures, which may be null and is not
// cleared first.
int CTreeListView::SelectItemsByPath(const std::vector<CString>& paths, std::vector<CString>* failures, int column) {
  SelectItem(-1, FALSE);
  int smallest = 10000;
  size_t found = 0;
  for (const CString& path : paths) {
    const int item = FindItemByPath(path, column, 0);
    if (item < 0) {
      if (failures) failures->push_back(path);
      continue;
    }
    ++found;
    SelectItem(item, TRUE);
    smallest = std::min(smallest, item);
  }
  if (smallest > 9999) {
    tree_->SetCaretIndex(0);
  } else {
    tree_->MakeVisible(smallest);
    tree_->SetCaretIndex(smallest);
  }
  return found == 0 ? 0 : found == paths.size() ? 2 : 1;
}
