/*
 * Answers, for the line being laid out, which floats stand beside it and moves or narrows the line
 * and boxes to suit. The shared state is ctx->floats, whose entries name an item by block and item
 * index; an entry counts here only once PlaceFloats has marked it placed. FloatApplies is the
 * common test under the edge searches, the narrowing, the clearing and the box move. Vertical
 * comparisons are made in view coordinates, so a line's top gets BlockY added first and loses it
 * again when the result is stored in the line.
 */
#include "engine/layout/lines/line_floats.h"

#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/lines/line_boxes.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"

namespace {

int BlockY(const BlockLayoutContext* ctx) { return ctx->block->AbsolutePos().y; }

// The float's rectangle beside a line: across in the block's coordinates,
// as lines are, down in the view's. A nested list (a float's or a cell's
// content) stands away from the view's left edge.
RECT FloatRectBesideLine(const BlockLayoutContext* ctx, ViewItem* item) {
  RECT r;
  item->GetAbsoluteRect(&r);
  const int bx = ctx->block->AbsolutePos().x;
  r.left -= bx;
  r.right -= bx;
  return r;
}

// Strict: a run is not its own ancestor, and a null run has none.
bool IsAncestorOf(Run* maybe, Run* run) {
  for (Run* r = run ? run->GetParent() : nullptr; r; r = r->GetParent())
    if (r == maybe) return true;
  return false;
}

// Whether lines of lineRun reach the float: going up from the run's
// parent, an element holding the float comes before any block of a
// declared width that does not (such a block keeps its width and moves
// below the float rather than being narrowed by it).
bool LineReachesFloat(const BlockLayoutContext* ctx, Run* lineRun, Run* floatRun) {
  for (Run* r = lineRun->GetParent(); r; r = r->GetParent()) {
    // Tested before the width, so a block of a declared width that itself holds the float still
    // has its lines narrowed.
    if (r == floatRun || IsAncestorOf(r, floatRun)) return true;
    if (!ctx->resolver || r->kind != RUN_ELEMENT || !ctx->resolver->IsBlock(r)) continue;
    const CssSize width = ctx->resolver->GetCssSize(r, false);
    if (width.given && width.value >= 1) return false;
  }
  return true;
}

}  // namespace

// Null when the indices no longer name an item; a reference without a list of its own is looked up
// in the context's list.
ViewItem* FloatItem(const BlockLayoutContext* ctx, const FloatRef& f) {
  ViewBlockList* list = f.list ? f.list : ctx->list;
  if (f.block < 0 || f.block >= list->BlockCount()) return nullptr;
  ViewBlock* block = list->Block(f.block);
  return f.item >= 0 && f.item < block->ItemCount() ? block->items[static_cast<size_t>(f.item)] : nullptr;
}

// The values double as bits: ApplyClear masks them with the run's clear value, so 3 would match
// both sides.
int FloatSide(const ViewItem* item) { return item->placement == kPlacementFloatRight ? 2 : 1; }

bool FloatApplies(const BlockLayoutContext* ctx, const FloatRef& f, Run* lineRun, int top, int height) {
  if (!f.placed) return false;
  ViewItem* item = FloatItem(ctx, f);
  if (!item) return false;
  RECT r;
  item->GetAbsoluteRect(&r);
  // A line that has no height yet is tested as 15 high. At top 90 it covers 90 to 104 and so meets
  // a float starting at 100.
  const int h = height < 1 ? 15 : height;
  const int fh = std::max(1, static_cast<int>(r.bottom - r.top));
  // Both ranges are inclusive here: a float from 100 to 130 covers rows 100 to 129, so a line at
  // 130 is already clear of it.
  if (r.top > top + h - 1 || r.top + fh - 1 < top) return false;
  // Without a run, position alone decides; with one, a float inside that run's own element does
  // not count.
  if (!lineRun) return true;
  return !IsAncestorOf(lineRun, item->run) && LineReachesFloat(ctx, lineRun, item->run);
}

// Picks the float reaching furthest right: of right edges 40 and 70, 70 wins. edge is written only
// when a float is found, so test the result first. The pointer goes into ctx->floats and holds
// only until that vector changes.
const FloatRef* LeftFloatEdge(const BlockLayoutContext* ctx, Run* run, int top, int height, int* edge) {
  const FloatRef* best = nullptr;
  for (const FloatRef& f : ctx->floats) {
    ViewItem* item = FloatItem(ctx, f);
    if (!item || FloatSide(item) != 1 || !FloatApplies(ctx, f, run, top, height)) continue;
    const RECT r = FloatRectBesideLine(ctx, item);
    if (!best || r.right > *edge) best = &f, *edge = r.right;
  }
  return best;
}

const FloatRef* RightFloatEdge(const BlockLayoutContext* ctx, Run* run, int top, int height, int* edge) {
  const FloatRef* best = nullptr;
  for (const FloatRef& f : ctx->floats) {
    ViewItem* item = FloatItem(ctx, f);
    if (!item || FloatSide(item) != 2 || !FloatApplies(ctx, f, run, top, height)) continue;
    const RECT r = FloatRectBesideLine(ctx, item);
    if (!best || r.left < *edge) best = &f, *edge = r.left;
  }
  return best;
}

void NarrowByFloats(const BlockLayoutContext* ctx, Run* run, RECT* line) {
  // Most lines have no floats beside them; the block's place costs a climb.
  if (ctx->floats.empty()) return;
  // The sides may cross when floats fill the line; StartLine and PlaceFloats then set the right
  // edge to left + 1.
  const int by = BlockY(ctx);
  for (const FloatRef& f : ctx->floats) {
    if (!FloatApplies(ctx, f, run, line->top + by, line->bottom - line->top)) continue;
    ViewItem* item = FloatItem(ctx, f);
    const RECT r = FloatRectBesideLine(ctx, item);
    if (FloatSide(item) == 1)
      line->left = std::max(line->left, r.right);
    else
      line->right = std::min(line->right, r.left);
  }
}

bool ApplyClear(BlockLayoutContext* ctx, Run* run, RECT* line) {
  const int clear = run && ctx->resolver ? ctx->resolver->GetClear(run) : 0;
  if (!clear) return false;
  const int by = BlockY(ctx);
  // bound is in view coordinates. Every float is tested against the line's original place, since
  // the line moves only after the loop. With the block at 100 and the line at 10, a float ending
  // at 150 puts the line's top at 50.
  int bound = line->top + by;
  for (const FloatRef& f : ctx->floats) {
    ViewItem* item = FloatItem(ctx, f);
    if (!item || !(clear & FloatSide(item))) continue;
    if (!FloatApplies(ctx, f, run, line->top + by, line->bottom - line->top)) continue;
    RECT r;
    item->GetAbsoluteRect(&r);
    bound = std::max(bound, static_cast<int>(r.bottom));
  }
  if (bound <= line->top + by) return false;
  const int h = line->bottom - line->top;
  line->top = bound - by;
  line->bottom = line->top + std::max(0, h);
  // A run that floats itself gets the box's full content width back at its new height.
  if (ctx->resolver->GetFloat(run, nullptr)) {
    line->left = BoxLineLeft(ctx);
    line->right = BoxLineRight(ctx);
  }
  return true;
}

bool ClearMovesLine(BlockLayoutContext* ctx, Run* run) {
  if (!ctx->resolver || !ctx->resolver->GetClear(run)) return false;
  // Tried on a copy, so asking leaves the context's line where it is.
  RECT line = ctx->lineRect;
  return ApplyClear(ctx, run, &line);
}

void ExpireFloats(BlockLayoutContext* ctx) {
  if (ctx->floats.empty()) return;
  const int top = ctx->lineRect.top + BlockY(ctx);
  auto& floats = ctx->floats;
  for (size_t i = 0; i < floats.size();) {
    // Floats still waiting to be placed have no final position and stay in the list.
    ViewItem* item = floats[i].placed ? FloatItem(ctx, floats[i]) : nullptr;
    const RECT r = item ? FloatRectBesideLine(ctx, item) : RECT{};
    if (!item || r.bottom > top) {
      ++i;
      continue;
    }
    // The edge goes back only if it stands exactly where this float put it: a float from 40 to 80
    // returns a left edge of 80 to 40, while an edge set by another float stays.
    if (FloatSide(item) == 1 && ctx->lineRect.left == r.right) ctx->lineRect.left = r.left;
    if (FloatSide(item) == 2 && ctx->lineRect.right == r.left) ctx->lineRect.right = r.right;
    floats.erase(floats.begin() + static_cast<long>(i));
  }
}

void MoveBoxPastFloats(BlockLayoutContext* ctx, ViewItemBox* box) {
  if (!box || !box->box || box->cssWidth <= 0) return;
  const int by = BlockY(ctx);
  const int startTop = ctx->lineRect.top + by;
  const int height = ctx->lineRect.bottom - ctx->lineRect.top;
  const RECT parent = box->box->GetContentRect();
  // The left margin is not counted in the room the box needs.
  const int needed = box->cssWidth + box->margins.right;
  int top = startTop;
  for (;;) {
    // The tightest floats of each side over the line: the left one whose
    // right edge is least, the right one whose left edge is greatest.
    int left = parent.left, right = parent.right;
    int leftBottom = 0, rightBottom = 0;
    bool anyLeft = false, anyRight = false;
    for (const FloatRef& f : ctx->floats) {
      if (!FloatApplies(ctx, f, box->run, top, height)) continue;
      ViewItem* item = FloatItem(ctx, f);
      const RECT r = FloatRectBesideLine(ctx, item);
      if (FloatSide(item) == 1 && (!anyLeft || r.right < left)) {
        anyLeft = true;
        left = r.right;
        leftBottom = r.bottom;
      } else if (FloatSide(item) == 2 && (!anyRight || r.left > right)) {
        anyRight = true;
        right = r.left;
        rightBottom = r.bottom;
      }
    }
    if ((!anyLeft && !anyRight) || right - left >= needed) break;
    // Steps past whichever of the two floats ends first, then measures again. In a parent 300
    // wide, a box needing 250 beside a left float 100 wide that ends at 130 finds 200, goes to 131
    // and fits.
    const int below = (anyLeft && (!anyRight || leftBottom <= rightBottom) ? leftBottom : rightBottom) + 1;
    // Each pass must get lower, or the loop would not end.
    if (below <= top) break;
    top = below;
  }
  const int dy = top - startTop;
  if (dy <= 0) return;
  // The box and the line move by the same distance, keeping the first line at its place in the
  // box. StartLine works out the line's sides after this call, for the new top.
  box->MoveDown(dy);
  ctx->lineRect.top += dy;
  ctx->lineRect.bottom = std::max(ctx->lineRect.bottom + dy, ctx->lineRect.top);
}
