/*
 * Walks the list and the lists nested in it, gathering one span for each item that holds no list
 * of its own; spans are neither sorted nor merged, so items sharing a line each add theirs.
 */
#include "engine/layout/lines/line_spans.h"

#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"

namespace {

int CountList(ViewBlockList*, const void*, void* count) {
  ++*static_cast<int*>(count);
  return 2;  // its own lists are not counted
}

bool HoldsLists(ViewItem& item, ViewBlockList& owner) {
  int lists = 0;
  item.ForEachNestedList(&owner, CountList, &lists);
  return lists > 0;
}

int AddListLines(ViewBlockList* list, const void*, void* user) {
  auto& spans = *static_cast<std::vector<LineSpan>*>(user);
  for (ViewBlock* block : list->blocks)
    for (ViewItem* item : block->items) {
      if (HoldsLists(*item, *list)) continue;
      RECT r;
      item->GetAbsoluteRect(&r);
      // An item of no height, top 40 and bottom 40 say, has nothing a cut could go through.
      if (r.bottom > r.top) spans.push_back({static_cast<int>(r.top), static_cast<int>(r.bottom)});
    }
  return 1;
}

}  // namespace

std::vector<LineSpan> CollectLineSpans(ViewBlockList& list) {
  std::vector<LineSpan> spans;
  list.ForEachItem(nullptr, AddListLines, &spans);
  return spans;
}
