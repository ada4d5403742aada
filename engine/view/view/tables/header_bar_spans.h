// Where a view's table header bars stand down the page: their rectangles
// sorted by their tops, so that a paint finds the few bars that meet its
// area without visiting the hundreds of a long page, and a bar that comes,
// goes or moves costs a step through the list rather than a new one.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

class TableHeaderBar;

class HeaderBarSpans {
 public:
  // An empty rectangle stands nowhere: the bar is not kept.
  void Insert(TableHeaderBar* bar, const RECT& rect);
  void Remove(const TableHeaderBar* bar);
  void Clear();
  // The bars whose rectangles meet the area, by their tops.
  std::vector<TableHeaderBar*> Meeting(const RECT& area) const;

 private:
  struct Span {
    RECT rect;
    TableHeaderBar* bar;
  };
  // The lowest bottom among the spans up to each one, from the one at
  // first on: the first span that may reach down into an area is found by
  // a binary search.
  void Reach(size_t first);
  std::vector<Span> byTop_;
  std::vector<LONG> reach_;
};
