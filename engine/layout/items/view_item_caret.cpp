// Arrow-key caret moves over an item, line bounds within a block, and the
// XOR frame of tracking feedback.
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/drawing/dc32.h"

namespace {

// Elements whose inside is no caret place of the surrounding text.
bool CaretStaysOutside(const Run* run) {
  // For these tags MoveCaret sets the position before the element instead of just inside its
  // start.
  static const int kTags[] = {TAG_APPLET,          TAG_EMBED,  TAG_ILAYER,   TAG_LAYER,           TAG_MAP,
                              TAG_QVTEMPLATE_EXPR, TAG_OBJECT, TAG_SCRIPT,   TAG_SELECT,          TAG_SERVER,
                              TAG_STYLE,           TAG_TABLE,  TAG_TEXTAREA, TAG_PSEUDO_XTREMORIX};
  for (int tag : kTags)
    if (run->tag == tag) return true;
  return false;
}

}  // namespace

// Caret and pos are written only when the answer is 1; on 0 they keep their old values.
int ViewItem::MoveCaret(ViewItemCursor* at, int key, int mode, int cx, int cy, int* goalX, RECT* caret, RunPos* pos) {
  if (insideObjectElement) return 0;
  const bool rule = IsType(kItemRule);
  RECT b;
  RECT l;
  RECT r;
  GetAbsoluteRect(&b);
  GetLeftEdgeRect(&l);
  GetRightEdgeRect(&r);
  // A rule's caret stands clear of the line: a rule from 10 to 110 gets it at 9 or 112.
  RECT c = rule ? RECT{l.left - 1, b.top, r.right + 2, b.bottom} : b;
  enum { kNone, kBefore, kAfter } move = kNone;
  // The goal column is only read here, so keeping it across several vertical moves is up to the
  // caller.
  const int goal = goalX ? *goalX : cx;

  switch (key) {
    case kKeyLeft:
      // A caret at another height, or right of a non-rule item, enters from behind. On the item's
      // own line it goes before the item, unless it is already at the left edge, which gives 0.
      if (cy != b.top || (!rule && cx > r.right))
        move = kAfter;
      else if (cx > l.left)
        move = kBefore;
      break;
    case kKeyRight:
      if (cy != b.top || (!rule && cx < l.left))
        move = kBefore;
      else if (cx < r.right)
        move = kAfter;
      break;
    case kKeyUp:
      if (b.top < cy) {
        // The edge nearer the goal wins and a tie goes before: between 10 and 110, goal 50 or 60
        // lands before and 80 after. With a non-zero mode only an item that starts its line takes
        // the caret.
        if (mode == 0) {
          if (cx >= r.right)
            move = kAfter;
          else if (goal >= l.left)
            move = r.right - goal >= goal - l.left ? kBefore : kAfter;
          else if (at && at->IsLineStart())
            move = kBefore;
        } else if (at && at->IsLineStart()) {
          move = kBefore;
        }
      }
      // The list's first item still takes the caret to its front when no rule above applied,
      // unless the caret is already at its left edge.
      if (move == kNone && at && at->block == 0 && at->item == 0 && cx != l.left) move = kBefore;
      break;
    case kKeyDown:
      if (mode == 0) {
        if (cy < b.top) {
          if (l.left >= goal)
            move = kBefore;
          else if (r.right >= goal)
            move = r.right - goal >= goal - l.left ? kBefore : kAfter;
          else if (at && at->IsLineEnd())
            move = kAfter;
        }
        // The counterpart at the bottom: the list's last item takes the caret behind it. The
        // search runs on a copy so that the caller's cursor stays put.
        if (move == kNone && at && cx != r.right) {
          ViewItemCursor last = *at;
          if (last.LastItemOfList() == this) move = kAfter;
        }
      } else if (cy < b.top && at && at->IsLineStart()) {
        move = kBefore;
      }
      break;
    default: break;
  }
  if (move == kNone) return 0;
  if (move == kAfter) {
    c.left = c.right;
    pos->Set(run, kOffsetAfter);
  } else {
    c.right = c.left;
    // Before an ordinary element means just inside its start; text, the listed tags and positioned
    // layers get the place outside.
    const bool inside = run && run->kind == RUN_ELEMENT && !CaretStaysOutside(run) &&
                        !(at && at->list && at->list->resolver && at->list->resolver->IsPositionedLayer(run));
    pos->Set(run, inside ? kOffsetInsideStart : kOffsetBefore);
  }
  *caret = c;
  return 1;
}

// Floats are stepped over without ending the search; the first in-flow item with another line
// number ends it.
int ViewItem::LastIndexOnLine(const ViewItemCursor* at) {
  ViewItemCursor c = *at;
  int answer = c.item;
  for (int i = c.item + 1; i <= c.LastIndexInBlock(); ++i) {
    ViewItem* other = c.ItemAt(i);
    if (other->placement != kPlacementInFlow) continue;
    if (other->line != line) break;
    answer = i;
  }
  return answer;
}

int ViewItem::FirstIndexOnLine(const ViewItemCursor* at) {
  ViewItemCursor c = *at;
  int answer = c.item;
  for (int i = c.item - 1; i >= 0; --i) {
    ViewItem* other = c.ItemAt(i);
    // Unlike LastIndexOnLine, this search counts a float that carries a widget.
    if (other->placement != kPlacementInFlow && !other->widget) continue;
    if (other->line != line) break;
    answer = i;
  }
  ViewItem* first = c.ItemAt(answer);
  // A caret-holding text item at the very start of the list gives way to the next counted item if
  // that is on the same line. Only that one neighbour is looked at.
  if (first && first->IsType(kItemText) && first->HoldsCaret() && at->list && first->start == at->list->start) {
    for (int i = answer + 1; i <= c.LastIndexInBlock(); ++i) {
      ViewItem* next = c.ItemAt(i);
      if (next->placement != kPlacementInFlow && !next->widget) continue;
      if (next->line == first->line) answer = i;
      break;
    }
  }
  return answer;
}

// The null brush leaves the interior untouched. Without a pen the frame uses the one already
// selected in the DC.
void ViewItem::DrawXorFrame(CDC32* dc, const RECT* r, CPen* pen) {
  const int oldRop = dc->SetROP2(R2_NOT);
  HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
  CPen* oldPen = pen ? dc->SelectObject(pen) : nullptr;
  dc->Rectangle(r);
  if (oldPen) dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SetROP2(oldRop);
}
