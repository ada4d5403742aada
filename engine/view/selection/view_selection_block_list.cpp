// Selecting a whole laid-out list, or a caret at one of its ends: what a move
// into a table cell or a datagrid cell does.
#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/view/selection/view_selection_controller.h"

namespace {

// The position the item gives a point at its top-left (leading) or top-right
// edge; an item without a hit test of its own is taken at that end.
void BlockListEdgeHit(const ViewItemCursor& at, bool leading, RunPos* pos, RECT* caret) {
  ViewItem* item = at.GetItem();
  RECT box;
  item->GetAbsoluteRect(&box);
  ItemHit hit;
  if (item->HitTest(POINT{leading ? box.left : box.right, box.top}, &hit) && (leading ? hit.start.run : hit.end.run)) {
    *pos = leading ? hit.start : hit.end;
    *caret = leading ? hit.startCaret : hit.endCaret;
    return;
  }
  *pos = leading ? item->start : item->end;
  // A text item's end named after its element belongs to its own text.
  Run* text = item->start.run;
  if (!leading && text && text->kind == RUN_TEXT && (pos->run != text || pos->offset < 0))
    *pos = RunPos{text, text->TextLengthFrom(0)};
  item->GetCaretRect(caret, &at, pos);
}

// Boxes opening or closing the list hold no caret: the first (leading) or
// last item that does, else the end item itself.
ViewItemCursor BlockListCaretHolder(ViewItemCursor at, bool leading) {
  for (ViewItemCursor probe = at; ViewItem* item = probe.GetItem();) {
    if (item->IsType(kItemText) || item->IsObject()) return probe;
    if (!(leading ? probe.Next() : probe.Prev())) break;
  }
  return at;
}

}  // namespace

bool ViewSelectionController::SelectBlockList(ViewBlockList* list, bool atStart, bool whole) {
  if (!list) return false;
  ViewItemCursor first{list, 0, 0};
  ViewItemCursor last{list, 0, 0};
  if (!first.FirstItemOfList() || !last.LastItemOfList()) return false;
  first = BlockListCaretHolder(first, true);
  last = BlockListCaretHolder(last, false);
  RunPos startPos;
  RunPos endPos;
  RECT startRect{0, 0, 0, 0};
  RECT endRect{0, 0, 0, 0};
  BlockListEdgeHit(first, true, &startPos, &startRect);
  BlockListEdgeHit(last, false, &endPos, &endRect);
  if (!atStart) {
    first = last;
    startPos = endPos;
    startRect = endRect;
  } else if (!whole) {
    last = first;
    endPos = startPos;
    endRect = startRect;
  }
  start = first;
  end = last;
  startCaret = startRect;
  endCaret = endRect;
  range.start = startPos;
  range.end = endPos;
  startSet = 1;
  endSet = 1;
  endPending = 0;
  unit = 0;
  marginSelection = 0;
  const bool collapsed = startPos == endPos;
  isRange = collapsed ? 0 : 1;
  range.SetType(collapsed ? 2 : 1);
  return true;
}
