/*
 * Keeps the tree as a flat vector of heap-allocated items in display order; nothing stores a
 * parent or child link, so structure is worked out from the levels by scanning neighbours.
 * Inserting, deleting and sorting also move the caret, so that it keeps naming an item. Beside the
 * vector runs a text index for one column at a time, keyed by case-folded text and holding item
 * pointers. Find chooses that column and fills the index; from then on every change to an item's
 * text or lifetime has to update it too.
 */
#include "platform/commctrl/tree_kit_model.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "platform/base/strings/chartype.h"

namespace pl {

TreeKitModel::~TreeKitModel() {
  for (TreeKitItem* item : items_) delete item;
}

// An out-of-range position appends. A caret at or after the position moves up with its item, while
// a caret of -1 stays -1 because position is never negative here.
int TreeKitModel::Insert(int position, std::u16string text) {
  if (position < 0 || position > Count()) position = Count();
  auto* item = new TreeKitItem;
  item->texts[0] = std::move(text);
  items_.insert(items_.begin() + position, item);
  IndexText(item);
  if (caret >= position) ++caret;
  if (firstVisible > position) ++firstVisible;
  return position;
}

void TreeKitModel::Delete(int item) {
  if (item == -1) {
    for (TreeKitItem* held : items_) delete held;
    items_.clear();
    index_.clear();
    caret = -1;
    firstVisible = 0;
    return;
  }
  if (!Valid(item)) return;
  const int end = SubtreeEnd(item), removed = end - item;
  for (int i = item; i < end; ++i) {
    // The index entry has to go first: it is looked up through the item's text and would otherwise
    // keep a pointer to a deleted item.
    UnindexText(items_[static_cast<size_t>(i)]);
    delete items_[static_cast<size_t>(i)];
  }
  items_.erase(items_.begin() + item, items_.begin() + end);
  // Runs after the erase, so Count() is already the new size. Deleting items 3 to 5 of 10 turns
  // index 8 into 5 and index 4 into 3. If the deleted range was the tail, the index falls back to
  // the new last item, or to -1 when the list is now empty.
  auto follow = [&](int& index) {
    if (index >= end)
      index -= removed;
    else if (index >= item)
      index = std::min(item, Count() - 1);
  };
  follow(caret);
  follow(firstVisible);
  // Unlike the caret, the first visible position has no "none" value, so an emptied tree gives 0.
  firstVisible = std::max(firstVisible, 0);
}

const std::u16string& TreeKitModel::Text(int item, int column) const {
  static const std::u16string none;
  const TreeKitItem& it = At(item);
  return column >= 0 && column < static_cast<int>(it.texts.size()) ? it.texts[static_cast<size_t>(column)] : none;
}

void TreeKitModel::SetText(int item, int column, std::u16string text) {
  TreeKitItem& it = At(item);
  // The old text is the key of the index entry, so it is removed before the text is replaced.
  if (column == indexedColumn_) UnindexText(&it);
  if (column >= static_cast<int>(it.texts.size())) it.texts.resize(static_cast<size_t>(column) + 1);
  it.texts[static_cast<size_t>(column)] = std::move(text);
  if (column == indexedColumn_) IndexText(&it);
}

// Empty texts stay out of the index: a new item's cells are empty until
// they are set, and a search for the empty text walks the items.
void TreeKitModel::IndexText(TreeKitItem* item) {
  if (indexedColumn_ < 0 || indexedColumn_ >= static_cast<int>(item->texts.size())) return;
  const std::u16string& text = item->texts[static_cast<size_t>(indexedColumn_)];
  if (!text.empty()) index_.emplace(FoldCase(text), item);
}

void TreeKitModel::UnindexText(TreeKitItem* item) {
  if (indexedColumn_ < 0 || indexedColumn_ >= static_cast<int>(item->texts.size())) return;
  const std::u16string& text = item->texts[static_cast<size_t>(indexedColumn_)];
  if (text.empty()) return;
  // Several items can share a folded text, so the entry is picked by pointer. An item has at most
  // one entry, hence the return after one erase.
  auto [first, last] = index_.equal_range(FoldCase(text));
  for (auto at = first; at != last; ++at)
    if (at->second == item) {
      index_.erase(at);
      return;
    }
}

// The parent is the nearest earlier item with a smaller level, which need not be exactly one less.
int TreeKitModel::Parent(int item) const {
  if (!Valid(item)) return -1;
  const int level = At(item).level;
  for (int i = item - 1; i >= 0; --i)
    if (At(i).level < level) return i;
  return -1;
}

int TreeKitModel::SubtreeEnd(int item) const {
  int end = item + 1;
  while (end < Count() && At(end).level > At(item).level) ++end;
  return end;
}

int TreeKitModel::CountBelow(int item, bool allLevels) const {
  if (!Valid(item)) return 0;
  const int end = SubtreeEnd(item);
  if (allLevels) return end - item - 1;
  int children = 0;
  // Asks Parent() instead of testing for level + 1, since levels may jump: with levels 0, 2, 1
  // both later items are children of the first.
  for (int i = item + 1; i < end; ++i) children += Parent(i) == item;
  return children;
}

int TreeKitModel::FirstChild(int item) const { return Valid(item) && SubtreeEnd(item) > item + 1 ? item + 1 : -1; }

bool TreeKitModel::IsShown(int item) const {
  if (!Valid(item)) return false;
  for (int p = Parent(item); p >= 0; p = Parent(p))
    if (!At(p).expanded) return false;
  return true;
}

int TreeKitModel::HiddenBelow(int item) const {
  int outermost = -1;
  // The climb does not stop at the first collapsed ancestor; each one further out overwrites the
  // last, leaving the level of the outermost, or -1 when all are expanded.
  for (int p = Parent(item); p >= 0; p = Parent(p))
    if (!At(p).expanded) outermost = At(p).level;
  return outermost;
}

// Items deeper than `hiddenBelow` lie inside a closed item: one walk
// decides every item's visibility without looking up its parents.
int TreeKitModel::ShownBefore(int item) const {
  int shown = 0;
  int hiddenBelow = -1;
  for (int i = 0; i < item && i < Count(); ++i) {
    const TreeKitItem& it = At(i);
    if (hiddenBelow >= 0 && it.level > hiddenBelow) continue;
    // With levels 0, 1, 2, 0 and item 0 collapsed, this becomes 0, items 1 and 2 are skipped, and
    // item 3 is shown again because its level is not above 0.
    hiddenBelow = it.expanded ? -1 : it.level;
    ++shown;
  }
  return shown;
}

// The inverse of ShownBefore: n counts shown items from 0, and -1 comes back when there are not
// that many.
int TreeKitModel::NthShown(int n) const {
  int hiddenBelow = -1;
  for (int i = 0; i < Count(); ++i) {
    const TreeKitItem& it = At(i);
    if (hiddenBelow >= 0 && it.level > hiddenBelow) continue;
    hiddenBelow = it.expanded ? -1 : it.level;
    if (n-- == 0) return i;
  }
  return -1;
}

int TreeKitModel::NextShown(int item) const {
  int next = -1;
  ForEachShownFrom(std::max(item + 1, 0), [&](int i) {
    next = i;
    return false;
  });
  return next;
}

int TreeKitModel::PreviousShown(int item) const {
  // Clamping to Count() lets LastShown pass the position just past the end.
  for (int i = std::min(item, Count()) - 1; i >= 0; --i)
    if (IsShown(i)) return i;
  return -1;
}

int TreeKitModel::LastShown() const { return PreviousShown(Count()); }

void TreeKitModel::SetSelection(int item) {
  for (TreeKitItem* it : items_) it->selected = false;
  if (Valid(item)) At(item).selected = true;
}

int TreeKitModel::Selection() const {
  for (int i = 0; i < Count(); ++i)
    if (At(i).selected) return i;
  return -1;
}

void TreeKitModel::Select(int item, bool on) {
  if (item == -1) {
    for (TreeKitItem* it : items_) it->selected = on;
  } else if (Valid(item)) {
    // Single selection clears the old choice before the new one is set.
    if (on && !multipleSelection) SetSelection(-1);
    At(item).selected = on;
  }
}

std::vector<int> TreeKitModel::SelectedItems() const {
  std::vector<int> out;
  for (int i = 0; i < Count(); ++i)
    if (At(i).selected) out.push_back(i);
  return out;
}

void TreeKitModel::SortChildren(int parent, int column, TreeKitCompare compare, HWND tree) {
  if (!compare || (parent != -1 && !Valid(parent))) return;
  const int begin = parent == -1 ? 0 : parent + 1;
  const int end = parent == -1 ? Count() : SubtreeEnd(parent);
  // The children's subtrees as blocks [first, last).
  std::vector<std::pair<int, int>> blocks;
  // Each step jumps over a whole subtree, so every block starts at a child and carries its
  // descendants along.
  for (int i = begin; i < end;) {
    const int last = SubtreeEnd(i);
    blocks.push_back({i, last});
    i = last;
  }
  // Equal children keep their order. The callback receives pointers into the items' own texts, so
  // it must not alter the tree while sorting.
  std::stable_sort(blocks.begin(), blocks.end(), [&](const auto& a, const auto& b) {
    return compare(tree, Text(a.first, column).c_str(), Text(b.first, column).c_str(), At(a.first).record,
                   At(b.first).record) < 0;
  });
  // Only the children's range is rearranged; the items around it stay.
  std::vector<TreeKitItem*> sorted;
  sorted.reserve(static_cast<size_t>(end - begin));
  std::vector<int> moved(static_cast<size_t>(end - begin));  // old index - begin -> new position
  for (const auto& [first, last] : blocks)
    for (int i = first; i < last; ++i) {
      // With begin 1 and blocks [1,3) and [3,4) swapped, moved holds 2, 3, 1, so a caret on item 1
      // follows it to 2. The text index needs no update, as it holds pointers and not positions.
      moved[static_cast<size_t>(i - begin)] = begin + static_cast<int>(sorted.size());
      sorted.push_back(items_[static_cast<size_t>(i)]);
    }
  std::copy(sorted.begin(), sorted.end(), items_.begin() + begin);
  if (caret >= begin && caret < end) caret = moved[static_cast<size_t>(caret - begin)];
}

int TreeKitModel::Find(int after, int column, const std::u16string& text) {
  if (column < 0) return -1;
  // Searching another column drops the index and rebuilds it from all items; repeated searches in
  // the same column reuse it.
  if (column != indexedColumn_) {
    index_.clear();
    indexedColumn_ = column;
    for (TreeKitItem* item : items_) IndexText(item);
  }
  if (text.empty()) {
    for (int i = std::max(after + 1, 0); i < Count(); ++i)
      if (Text(i, column).empty()) return i;
    return -1;
  }
  auto [first, last] = index_.equal_range(FoldCase(text));
  if (first == last) return -1;
  // Which of the matching items comes first after `after`: mostly there is
  // one, and the walk compares pointers only.
  std::vector<const TreeKitItem*> matches;
  for (auto at = first; at != last; ++at) matches.push_back(at->second);
  const TreeKitItem* only = matches.size() == 1 ? matches.front() : nullptr;
  // For a single match the range is empty, so no set is filled.
  const std::unordered_set<const TreeKitItem*> many(only ? matches.end() : matches.begin(), matches.end());
  const TreeKitItem* const* held = items_.data();
  // The search does not wrap round: matches at or before `after` are ignored.
  for (int i = std::max(after + 1, 0); i < Count(); ++i)
    if (only ? held[i] == only : many.contains(held[i])) return i;
  return -1;
}

}  // namespace pl
