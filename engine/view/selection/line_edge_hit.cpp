#include "engine/view/selection/line_edge_hit.h"

#include "engine/layout/items/view_item.h"
#include "engine/model/runs/run.h"

namespace {

// White space alone between blocks is not shown and holds no caret.
bool IsShownText(const Run* run) {
  if (run->kind != RUN_TEXT) return false;
  const char16_t* chars = nullptr;
  const int length = run->GetTextSpan(0, &chars, run->TextLengthFrom(0));
  for (int i = 0; i < length; ++i)
    if (chars[i] != u' ' && chars[i] != u'\t' && chars[i] != u'\r' && chars[i] != u'\n') return true;
  return run->IsEntity(u"&nbsp;") || run->IsEntity(u"nbsp");
}

// The first (last) shown text run inside an element, its first (last)
// children first.
Run* EdgeTextOf(Run* run, bool first) {
  if (run->kind == RUN_TEXT) return IsShownText(run) ? run : nullptr;
  if (!run->IsContainer()) return nullptr;
  for (Run* child = first ? run->FirstChildRaw() : run->LastChildRaw(); child;
       child = first ? child->NextRaw() : child->PrevRaw()) {
    if (Run* text = EdgeTextOf(child, first)) return text;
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
  // A text item's edges may be named by the elements around its text (the
  // first line's start before the BODY, the last one's end after a block):
  // the caret goes to the start of its first text and the end of its last,
  // where typed text belongs, not to the white space between blocks or onto
  // the next line's first item.
  if (item->IsType(kItemText)) {
    Run* startRun = hit->start.run;
    if (startRun && startRun->kind != RUN_TEXT &&
        (hit->start.offset == kOffsetBefore || hit->start.offset == kOffsetInsideStart)) {
      if (Run* text = EdgeTextOf(startRun, true)) hit->start = RunPos{text, 0};
    }
    Run* endRun = hit->end.run;
    // A text place of the item's own: inside a run, or at the end of any;
    // the start of a later run is the next item's.
    const bool ownTextEnd = endRun && endRun->kind == RUN_TEXT && hit->end.offset >= 0 &&
                            (hit->end.offset > 0 || endRun == item->start.run);
    if (!ownTextEnd) {
      Run* text =
          endRun && endRun->kind != RUN_TEXT && hit->end.offset == kOffsetAfter ? EdgeTextOf(endRun, false) : nullptr;
      if (!text && item->start.run && item->start.run->kind == RUN_TEXT) text = item->start.run;
      if (text) hit->end = RunPos{text, text->TextLengthFrom(0)};
    }
  }
  item->GetCaretRect(&hit->startCaret, &at, &hit->start);
  item->GetCaretRect(&hit->endCaret, &at, &hit->end);
}
