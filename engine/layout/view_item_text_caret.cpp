// Positions under points and caret moves of text items.
#include <climits>

#include "engine/layout/view_block_list.h"
#include "engine/layout/view_item_text.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "foundation/drawing/dc32.h"

namespace {

// A memory DC for the measuring the caret moves do outside painting.
struct MeasuringDC {
  DDC dc;
  // A null argument gives a memory DC compatible with the screen, so caret moves can measure text
  // without a window or a paint in progress.
  MeasuringDC() { dc.Attach(CreateCompatibleDC(nullptr)); }
  ~MeasuringDC() { dc.DeleteDC(); }
};

}  // namespace

// Turns the point into an x relative to the item's left and lets PositionAtX find the character. A
// point at or below the bottom of the parent block ignores its own x and uses the right end of the
// text, less the slack.
RunPos ViewItemText::PositionAtPoint(CDC32* dc, ViewStyleResolver* resolver, POINT p) {
  RECT r;
  GetAbsoluteRect(&r);
  int x = p.x - r.left;
  if (auto* block = dynamic_cast<ViewBlock*>(parent)) {
    const POINT origin = block->AbsolutePos();
    if (p.y >= origin.y + block->Height()) x = (r.right - r.left) - rightSlack;
  }
  return PositionAtX(dc, resolver, x);
}

// Returns 1 with pos and caret filled in when this item takes the caret, and 0 when it does not.
// The item is tried against a caret at (cx, cy), which may lie on another item or line.
int ViewItemText::MoveCaret(ViewItemCursor* at, int key, int mode, int cx, int cy, int* goalX, RECT* caret,
                            RunPos* pos) {
  ViewStyleResolver* resolver = at && at->list ? at->list->resolver : nullptr;
  if (!resolver || standIn || mode != 0) return ViewItem::MoveCaret(at, key, mode, cx, cy, goalX, caret, pos);
  MeasuringDC m;
  RECT b;
  GetAbsoluteRect(&b);
  const int leftEdge = b.left + leftSlack;
  const int rightEdge = b.right - rightSlack;
  // Vertical moves aim at the remembered goal column, so passing through a short line does not
  // lose it; without one they use the caret's own x.
  const int goal = goalX ? *goalX : cx;
  auto place = [&](const RunPos& p) {
    const int x = b.left + CaretXAt(&m.dc, resolver, p);
    *pos = p;
    *caret = {x, b.top, x, b.bottom};
    return 1;
  };
  switch (key) {
    case kKeyLeft:
      if (cy != b.top) break;
      // The caret comes from beyond the right edge, so it enters at the end and is drawn at the
      // edge itself, not at the measured x.
      if (cx > rightEdge) {
        place(end);
        caret->left = caret->right = rightEdge;
        return 1;
      }
      if (cx > leftEdge) {
        // Probes leftwards in steps of 2 until a position's caret falls strictly left of cx. With
        // b.left 100 and cx 130 the offsets are 28, 26 and so on down to -2. Without the strict
        // test a probe could round back to the current position and the caret would stick.
        for (int x = cx - 2 - b.left; x >= -2; x -= 2) {
          const RunPos p = PositionAtX(&m.dc, resolver, x);
          if (b.left + CaretXAt(&m.dc, resolver, p) < cx) return place(p);
        }
      }
      break;
    case kKeyRight:
      if (cy != b.top) break;
      if (cx < leftEdge) return place(start);
      for (int x = cx + 3 - b.left; x <= rightEdge + 3 - b.left; x += 3) {
        const RunPos p = PositionAtX(&m.dc, resolver, x);
        if (b.left + CaretXAt(&m.dc, resolver, p) > cx) return place(p);
      }
      break;
    case kKeyUp:
      if (b.top < cy) {
        if (goal >= rightEdge) return place(end);
        if (goal >= leftEdge) return place(PositionAtX(&m.dc, resolver, goal - b.left));
        // A goal left of the text is accepted here just when the item begins its line.
        if (at->IsLineStart()) return place(start);
      }
      // No line lies above the first item, so Up goes to its start and resets the goal column.
      if (at->block == 0 && at->item == 0) {
        if (goalX) *goalX = 0;
        return place(start);
      }
      break;
    case kKeyDown:
      if (cy < b.top) {
        if (goal <= leftEdge) return place(start);
        if (goal <= rightEdge) return place(PositionAtX(&m.dc, resolver, goal - b.left));
        if (at->IsLineEnd()) return place(end);
      }
      if (at->block == at->list->BlockCount() - 1 && at->item == at->list->Block(at->block)->ItemCount() - 1) {
        if (goalX) *goalX = INT_MAX;
        // Here pos still holds the caret's current position, so a further Down at the very end
        // reports no move.
        if (*pos == end) return 0;
        return place(end);
      }
      break;
    default:
      break;
  }
  return 0;
}

TextHit ViewItemText::HitTest(CDC32* dc, ViewStyleResolver* resolver, POINT p, int kind, bool ctrlLink) {
  TextHit result;
  const RunPos at = PositionAtPoint(dc, resolver, p);
  result.start = result.end = at;
  if (ctrlLink) {
    // Climbs to the nearest A element with an HREF and selects it whole; named anchors are passed
    // over. If none is found, the click kind decides as usual.
    for (Run* r = at.GetContainer(); r; r = r->GetParent()) {
      if (r->kind == RUN_ELEMENT && r->tag == TAG_A && r->GetAttribute(ATTR_HREF, nullptr, false)) {
        result.start.Set(r, kOffsetBefore);
        result.end.Set(r, kOffsetAfter);
        result.object = 1;
        return result;
      }
    }
  }
  if (kind == kHitDoubleClick) {
    FindWordBounds(start, end, at, &result.start, &result.end, true);
  } else if (kind == kHitTripleClick) {
    // With no block element above the position, the result stays collapsed at the point.
    for (Run* r = at.GetContainer(); r; r = r->GetParent()) {
      if (r->kind == RUN_ELEMENT && r->IsBlockElement(true)) {
        result.start.Set(r, kOffsetBefore);
        result.end.Set(r, kOffsetAfter);
        break;
      }
    }
  }
  return result;
}
