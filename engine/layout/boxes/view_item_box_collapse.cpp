// A box just opened settles its top against what stands before it outside
// its parent: the top margins of a first child and of the boxes it is first
// in collapse into one, measured from the edge or sibling above them all.
#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/line_floats.h"
#include "engine/layout/lines/view_block.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

// The nearest child before index that is a box or content, or null.
ViewItemBase* EarlierSibling(ViewItemBox* in, int index, int renderFlags) {
  const int at = in->PrevBlockSibling(index, renderFlags);
  return at >= 0 ? in->Children()[static_cast<size_t>(at)] : nullptr;
}

bool IsBodyBox(const ViewItemBox* box) { return box->run && box->run->IsTagged() && box->run->tag == TAG_BODY; }

}  // namespace

void ViewItemBox::SettleTop(BlockLayoutContext* ctx) {
  ViewItemBox* current = box;
  if (!current || EarlierSibling(current, current->IndexOf(this), ctx->renderFlags)) return;
  // The limit of the collapse and the sibling above the parent, if any.
  ViewItemBase* sibling = nullptr;
  ViewItemBox* limit = nullptr;
  if (current->IsRoot()) {
    limit = current;
  } else {
    for (ViewItemBox* b = current; b && !limit; b = b->box) {
      if (b->cssHeight >= 1 || b->IsRoot()) {
        limit = b;
      } else if (ViewItemBase* s = EarlierSibling(b->box, b->box->IndexOf(b), ctx->renderFlags)) {
        sibling = s;
        limit = b;
      } else if (b->box->IsRoot()) {
        limit = b->box;
      }
    }
  }
  if (!limit) limit = this;
  if (margins.top == 0 && !sibling) return;
  const bool legacy = LegacyBoxModel();
  const POINT tree = AbsolutePos();
  int reference = 0;
  // In standards mode the page's BODY has no border, and without padding
  // its top margin meets its first child's.
  const bool bodyMarginJoins =
      !sibling && !legacy && limit->IsRoot() && IsBodyBox(limit) && limit->padding.top == 0 && !limit->floatMoved;
  if (sibling && sibling->baseKind == 1) {
    reference = static_cast<ViewItemBox*>(sibling)->GetBorderRect().bottom;
  } else if (sibling) {
    RECT r;
    static_cast<ViewItem*>(sibling)->GetAbsoluteRect(&r);
    reference = r.bottom - tree.y;
  } else {
    reference = legacy ? limit->GetPaddingRect().top : limit->GetContentRect().top;
    if (bodyMarginJoins) reference -= limit->margins.top;
  }
  // Margins from this box up to the limit: this box and the `collected - 1`
  // boxes above it, up to `highest`, walked again below rather than kept in
  // a list made for every box.
  int sum = 0, positive = 0, negative = 0;
  size_t collected = 0;
  const ViewItemBox* highest = nullptr;
  for (ViewItemBox* b = this; b && b != limit && !b->floatMoved; b = b->box) {
    ++collected;
    highest = b;
    if (!legacy && IsBodyBox(b)) {
      sum += b->margins.top + positive + negative;
      positive = negative = 0;
    } else {
      positive = std::max(positive, static_cast<int>(b->margins.top));
      negative = std::min(negative, static_cast<int>(b->margins.top));
    }
  }
  if (!collected) return;
  if (bodyMarginJoins) positive = std::max(positive, static_cast<int>(limit->margins.top));
  if (sibling && !limit->floatMoved) {
    positive = std::max(positive, static_cast<int>(limit->margins.top));
    negative = std::min(negative, static_cast<int>(limit->margins.top));
  }
  const int gathered[2] = {positive, negative};
  const int target = sibling && sibling->baseKind == 1
                         ? static_cast<ViewItemBox*>(sibling)->TopAfter(gathered, ctx->renderFlags) + sum
                         : reference + sum + negative + positive;
  const ViewItemBox* outermost = sibling ? limit : highest;
  const int dy = target - static_cast<int>(outermost->GetBorderRect().top);
  if (dy <= 0) return;
  rect.top += dy;
  rect.bottom += dy;
  ViewItemBox* b = box;
  for (size_t i = 1; i < collected; ++i, b = b->box) {
    if (b->rect.bottom - b->rect.top < 1) {
      b->rect.top += dy;
      b->rect.bottom += dy;
    } else {
      b->rect.bottom += dy;
    }
  }
}

void ViewItemBox::AvoidFloats(BlockLayoutContext* ctx) {
  if (cssHeight < 1 || !box || !ctx->block) return;
  if (!EarlierSibling(box, box->IndexOf(this), ctx->renderFlags)) return;
  // The margin box in the block's coordinates, narrowed by the floats beside it.
  const POINT tree = AbsolutePos();
  const POINT block = ctx->block->AbsolutePos();
  const int dx = tree.x - block.x;
  const int dy = tree.y - block.y;
  RECT outer = GetBorderRect();
  outer.left -= margins.left;
  outer.right += margins.right;
  outer = RectOffset(outer, dx, dy);
  RECT narrowed = outer;
  NarrowByFloats(ctx, run, &narrowed);
  if (narrowed.left > outer.left) rect.left = narrowed.left - dx + margins.left + borders.left;
  if (narrowed.right < outer.right)
    rect.right = std::max(static_cast<int>(narrowed.right - dx - margins.right - borders.right),
                          static_cast<int>(rect.left + margins.left + padding.left));
  contentWidth = std::max(0, static_cast<int>(rect.right - rect.left - padding.left - padding.right));
}
