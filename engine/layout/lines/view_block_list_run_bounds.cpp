/*
 * Finds where a run stands in a laid-out list and answers a padding and a border rectangle. A run
 * that makes a box, data list runs aside, is looked up in the box tree. Other runs are mapped to
 * items, whose united rectangle serves as both answers. When nothing is found the result is 0 and
 * the caller's rectangles stay as they were.
 */
#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"

namespace {

bool IsDataListBoundsRun(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_ASP_DATAGRID || run->tag == TAG_ASP_DATALIST ||
                             IsDataListTemplateTag(static_cast<CORVEL_TAG_ID>(run->tag)));
}

ViewItemBox* FindRunBox(ViewItemBox* box, const Run* run) {
  if (!box) return nullptr;
  // The root box is passed over even if its run matches; the search then goes on among its
  // children.
  if (box->run == run && !box->IsRoot()) return box;
  for (ViewItemBase* child : box->Children())
    if (child->baseKind == 1)
      if (ViewItemBox* found = FindRunBox(static_cast<ViewItemBox*>(child), run)) return found;
  return nullptr;
}

void UniteBounds(RECT* into, const RECT& r) {
  // Bounds empty in both directions count as unset, so the zero start value does not pull the
  // union to the origin: {10,20,50,36} and then {10,36,30,52} give {10,20,50,52}.
  if (into->right <= into->left && into->bottom <= into->top) {
    *into = r;
    return;
  }
  into->left = std::min(into->left, r.left);
  into->top = std::min(into->top, r.top);
  into->right = std::max(into->right, r.right);
  into->bottom = std::max(into->bottom, r.bottom);
}

}  // namespace

int ViewBlockList::GetRunBounds(Run* run, RECT* padding, RECT* border) {
  if (!run) return 0;
  if (!IsDataListBoundsRun(run) && RunMakesBox(run, resolver)) {
    ViewItemBox* box = FindRunBox(RootBox(), run);
    if (!box) return 0;
    const POINT at = box->AbsolutePos();
    const RECT p = box->GetOwnPaddingRect();
    const RECT b = box->GetOwnBorderRect();
    *padding = RECT{p.left + at.x, p.top + at.y, p.right + at.x, p.bottom + at.y};
    *border = RECT{b.left + at.x, b.top + at.y, b.right + at.x, b.bottom + at.y};
    return 1;
  }
  RunPos range[2];
  range[0].Set(run, kOffsetBefore);
  range[1].Set(run, kOffsetAfter);
  ViewItemRangeMatch match;
  MapRange(range, match);
  RECT bounds{0, 0, 0, 0};
  bool found = false;
  if (match.relation == 1 && match.range.start.IsValid()) {
    ViewItemCursor at = match.range.start;
    ViewItemCursor last = match.range.end;
    ViewBlockList* in = at.list;
    // A run whose end is not laid out yet reaches to the laid-out part's end.
    if (!last.IsValid() && in->cursor >= 0 && in->cursor < in->BlockCount() && in->Block(in->cursor)->ItemCount() > 0)
      last.Set(in, in->cursor, in->Block(in->cursor)->ItemCount() - 1);
    if (last.IsValid()) {
      for (ViewItem* item = at.GetItem(); item; item = at.Next()) {
        RECT r;
        item->GetAbsoluteRect(&r);
        UniteBounds(&bounds, r);
        found = true;
        // Tested after the item is united, so the last item counts too and a range of one item
        // ends after one pass.
        if (!at.Less(last)) break;
      }
    }
  } else if (match.relation == 2 && (run->IsTemplateRegionTag() || IsDataListBoundsRun(run))) {
    ViewItemCursor first{this, 0, 0};
    if (ViewItem* item = first.FirstItemOfList()) {
      item->GetAbsoluteRect(&bounds);
      found = true;
    }
  }
  if (!found) return 0;
  *padding = bounds;
  *border = bounds;
  return 1;
}
