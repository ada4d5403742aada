#include "engine/view/selection/line_edge_hit.h"

#include "engine/layout/items/view_item.h"
#include "engine/model/runs/run.h"

namespace {

// The last text run inside an element, its last children first.
Run* LastTextOf(Run* run) {
  if (run->kind == RUN_TEXT) return run;
  if (!run->IsContainer()) return nullptr;
  for (Run* child = run->LastChildRaw(); child; child = child->PrevRaw()) {
    if (Run* text = LastTextOf(child)) return text;
  }
  return nullptr;
}

}  // namespace

void LineEdgeHit(ViewItemCursor& at, bool left, ItemHit* hit) {
  ViewItemCursor holder = at;
  bool holderFound = false;
  for (ViewItemCursor probe = at; ViewItem* item = probe.GetItem();) {
    // Only text and objects hold the caret; boxes opening or closing a line
    // do not.
    const bool holdsCaret = item->IsType(kItemText) || item->IsObject();
    if (holdsCaret && !holderFound) {
      holder = probe;
      holderFound = true;
    }
    RECT box;
    item->GetAbsoluteRect(&box);
    *hit = ItemHit();
    if (item->IsObject() && item->HitTest(POINT{left ? box.left : box.right, box.top}, hit) &&
        (left ? hit->start.run : hit->end.run)) {
      at = probe;
      return;
    }
    if (left ? probe.IsLineEnd() : probe.IsLineStart()) break;
    if (!(left ? probe.NextInBlock() : probe.PrevInBlock())) break;
  }
  at = holder;
  ViewItem* item = at.GetItem();
  *hit = ItemHit();
  hit->start = item->start;
  hit->end = item->end;
  // A text item's end named after its element would map onto the next
  // line's first item: the end of its own text stays on this line.
  // A text item that ends its element's content may be named by elements,
  // up to after the element: its end is then the end of that element's
  // last text, inside the element, where typed text belongs.
  Run* text = item->start.run;
  if (item->IsType(kItemText) && text && text->kind != RUN_TEXT && hit->end.run && hit->end.offset == kOffsetAfter)
    text = LastTextOf(hit->end.run);
  if (text && text->kind == RUN_TEXT && (hit->end.run != text || hit->end.offset < 0))
    hit->end = RunPos{text, text->TextLengthFrom(0)};
  item->GetCaretRect(&hit->startCaret, &at, &hit->start);
  item->GetCaretRect(&hit->endCaret, &at, &hit->end);
}
