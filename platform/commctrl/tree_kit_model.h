// The items of a tree control kit window: one list in display order, each
// item's children the deeper items that follow it. Internal to the controls.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/commctrl/tree_kit.h"

namespace pl {

struct TreeKitItem {
  std::vector<std::u16string> texts{std::u16string()};  // one per column that has been set
  int level = 0;
  LPARAM record = 0;
  int image = -1;
  bool expanded = false;
  bool selected = false;
};

class TreeKitModel {
 public:
  TreeKitModel() = default;
  TreeKitModel(const TreeKitModel&) = delete;
  TreeKitModel& operator=(const TreeKitModel&) = delete;
  ~TreeKitModel();

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int item) const { return item >= 0 && item < Count(); }
  const TreeKitItem& At(int item) const { return *items_[static_cast<size_t>(item)]; }
  TreeKitItem& At(int item) { return *items_[static_cast<size_t>(item)]; }

  // Inserts before position (at the end for -1 or past it); the caret,
  // the first visible item and the selection keep their items.
  int Insert(int position, std::u16string text);
  // Removes the item and its descendants (-1: every item); the caret and
  // the first visible item move to what stands in their place.
  void Delete(int item);
  const std::u16string& Text(int item, int column) const;
  void SetText(int item, int column, std::u16string text);

  // The nearest item above that is less deep; -1 at the top level.
  int Parent(int item) const;
  // Items below item: all its descendants, or only its children.
  int CountBelow(int item, bool allLevels) const;
  int FirstChild(int item) const;
  // Every ancestor expanded.
  bool IsShown(int item) const;
  // The next or previous shown item; -1 when none.
  int NextShown(int item) const;
  int PreviousShown(int item) const;
  int LastShown() const;
  // In one pass over the items: the number of shown items before item (all
  // of them for Count()), and the shown item with n shown ones before it
  // (-1 when there are not so many).
  int ShownBefore(int item) const;
  int NthShown(int n) const;
  // Runs visit(item) for every shown item from `from` on, in order, until
  // it answers false; one walk, without looking up each item's parents.
  template <class Visit>
  void ForEachShownFrom(int from, Visit visit) const {
    if (!Valid(from)) return;
    int hiddenBelow = HiddenBelow(from);
    for (int i = from; i < Count(); ++i) {
      const TreeKitItem& it = At(i);
      if (hiddenBelow >= 0 && it.level > hiddenBelow) continue;
      hiddenBelow = it.expanded ? -1 : it.level;
      if (!visit(i)) return;
    }
  }

  bool multipleSelection = false;
  // Single selection: the item becomes the only selected one (-1: none).
  void SetSelection(int item);
  int Selection() const;
  // item -1: all items.
  void Select(int item, bool on);
  std::vector<int> SelectedItems() const;

  // Stable order of the children of parent (-1: the top level), each moved
  // with its descendants.
  void SortChildren(int parent, int column, TreeKitCompare compare, HWND tree);
  // The first item after `after` whose text in the column equals text
  // without regard to case; -1 when none.
  int Find(int after, int column, const std::u16string& text);

  int caret = -1;
  int firstVisible = 0;

 private:
  // The end of item's subtree (the first item after it that is not deeper).
  int SubtreeEnd(int item) const;
  // The walk's state before item: -1 when item is shown, else the level
  // of its outermost closed ancestor.
  int HiddenBelow(int item) const;

  void IndexText(TreeKitItem* item);
  void UnindexText(TreeKitItem* item);

  // Owned, held by plain pointer: a listing inserts thousands of items in
  // the middle, and each insert then shifts a block of pointers in one
  // memory move instead of moving every later item with its texts.
  std::vector<TreeKitItem*> items_;
  // The items by the folded text of one column (the last one searched),
  // made at its first search and kept up with every change after it: a
  // view finds each remembered folder's row by its key among thousands.
  int indexedColumn_ = -1;
  std::unordered_multimap<std::u16string, TreeKitItem*> index_;
};

}  // namespace pl
