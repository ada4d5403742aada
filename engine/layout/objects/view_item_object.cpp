/*
 * Lays out the zero-width caret stop at either end of an object element and decides when arrow
 * keys land on it. Layout settles atEnd from the start position, and the caret, hit-test and key
 * code all read it to pick the edge and the document position, so Layout must run first.
 */
#include "engine/layout/objects/view_item_object.h"

#include "engine/layout/items/view_item_cursor.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "foundation/drawing/dc32.h"

void ViewItemObject::Layout(BlockLayoutContext* ctx) {
  // The stop made on leaving the element stands where the scan left it.
  atEnd = start.run == run && (start.offset == kOffsetInsideEnd || start.offset == kOffsetAfter) ? 1 : 0;
  // The opening stop ends just inside the element, so that layout goes on with its children; the
  // closing one steps past the element.
  end.Set(run, atEnd ? kOffsetAfter : kOffsetInsideStart);
  TEXTMETRICW tm{};
  // Without a device context the metrics stay zero and the stop has no height.
  if (ctx->dc) ::GetTextMetricsW(ctx->dc->m_hAttribDC, &tm);
  SetRect({rect.left, rect.top, rect.left, rect.top + tm.tmHeight});
  ctx->status = kLayoutFits;
}

RECT* ViewItemObject::GetCaretRect(RECT* out, const ViewItemCursor*, const RunPos*) {
  GetAbsoluteRect(out);
  if (atEnd)
    out->left = out->right;
  else
    out->right = out->left;
  return out;
}

RunPos ViewItemObject::HitTest(RECT* caret) {
  GetCaretRect(caret, nullptr, nullptr);
  RunPos pos;
  pos.Set(run, atEnd ? kOffsetAfter : 0);
  return pos;
}

// Returns 1 and fills caret and pos when the stop takes the caret; otherwise it returns 0 and
// leaves both alone. Sideways, a stop on another line is always taken, one on the same line only
// if it lies in the key's direction.
int ViewItemObject::MoveCaret(ViewItemCursor* at, int key, int mode, int cx, int cy, int* goalX, RECT* caret,
                              RunPos* pos) {
  RECT r;
  GetAbsoluteRect(&r);
  const int x = atEnd ? r.right : r.left;
  const bool lineStart = at && at->IsValid() && FirstIndexOnLine(at) == at->item;
  const bool lineEnd = at && at->IsValid() && LastIndexOnLine(at) == at->item;
  const int goal = goalX ? *goalX : cx;
  bool take = false;
  switch (key) {
    case kKeyLeft: take = cy != r.top || x < cx; break;
    case kKeyRight: take = cy != r.top || x > cx; break;
    case kKeyUp:
      // In mode 0, with the stop at x = 30 on a higher line, a goal of 50 takes it, while a goal
      // of 20 does so only if the stop is the first item on its line.
      if (r.top < cy && (mode == 1 ? lineStart : (goal >= x || lineStart)))
        take = true;
      else
        take = at && at->block == 0 && at->item == 0 && cx != x;
      break;
    case kKeyDown:
      if (mode == 0) {
        if (cy < r.top && (x >= goal || lineEnd)) {
          take = true;
        } else if (at && at->list) {
          const int lastBlock = at->list->BlockCount() - 1;
          const bool last =
              at->block == lastBlock && at->item == static_cast<int>(at->list->Block(lastBlock)->items.size()) - 1;
          take = last && cx != x;
        }
      } else {
        take = cy < r.top && lineStart;
      }
      break;
    default: break;
  }
  if (!take) return 0;
  *caret = {x, r.top, x, r.bottom};
  pos->Set(run, atEnd ? kOffsetAfter : 0);
  return 1;
}
