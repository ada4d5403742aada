// Layout steps: one dirty block at a time, clean blocks only moved.
#include <algorithm>

#include "engine/layout/lines/block_layouter.h"
#include "engine/layout/lines/layout_stalled_error.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/line_boxes.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"

void ViewBlockList::RecomputeMaxima() {
  contentWidth = 0;
  overflowWidth = 0;
  for (ViewBlock* block : blocks) {
    if (block->dirty) continue;
    contentWidth = std::max(contentWidth, static_cast<int>(block->bounds.right - block->bounds.left));
    overflowWidth = std::max(overflowWidth, block->overflowRight);
  }
}

bool ViewBlockList::LayoutBlockAfter(CDC32* dc, int p) {
  const int index = p + 1;
  ViewBlock* block = Block(index);

  // 1. The resync point: the first clean block from max(p + 2, resyncIndex).
  int resync = -1;
  for (int i = std::max(p + 2, resyncIndex); i >= 0 && i < BlockCount(); ++i) {
    if (!Block(i)->dirty) {
      resync = i;
      break;
    }
  }
  BlockLayoutContext ctx;
  ctx.list = this;
  ctx.block = block;
  ctx.blockIndex = index;
  ctx.dc = dc;
  int rememberedSlack = -1;
  if (resync >= 0) {
    resyncIndex = resync;
    ctx.endPos = Block(resync)->start;
    rememberedSlack = Block(resync - 1)->lastLineSlack;
  } else {
    resyncIndex = kNoResync;
    ctx.endPos = end;
  }

  // 2. Place the block after the previous one and fill its lines.
  const ViewBlock* prev = index > 0 ? Block(index - 1) : nullptr;
  const int oldHeight = block->laidOut ? block->Height() : 0;
  const int oldWidth = block->bounds.right - block->bounds.left;
  const int oldOverflow = block->overflowRight;
  block->DeleteItems(rootBox_.get(), 0);
  // The box left open at the end of the block before.
  ctx.currentBox =
      prev && !prev->items.empty() ? CurrentBoxAfter(prev->items.back(), rootBox_.get(), ctx.boxRuns) : rootBox_.get();
  block->start = prev ? prev->end : start;
  block->end = block->start;
  int top = prev ? prev->bounds.bottom : 0;
  block->bounds = {0, top, width, top};
  block->SetOffset(0, top);
  block->lastLineSlack = -1;
  block->overflowRight = 0;
  ctx.lineRect = {0, 0, width, 0};
  block->hasStartStyle = resolver && resolver->GetTextStyleAt(block->start, &block->startStyle);
  if (layouter_) layouter_->LayoutBlock(ctx);
  if (linelessLine_) return false;
  block->laidOut = 1;

  // 3. Totals.
  height += block->Height() - oldHeight;
  block->dirty = 0;
  dirtyFrom_ = std::max(dirtyFrom_, index + 1);
  const int newWidth = block->bounds.right - block->bounds.left;
  if ((oldWidth >= contentWidth && newWidth < oldWidth) ||
      (oldOverflow >= overflowWidth && block->overflowRight < oldOverflow))
    RecomputeMaxima();
  contentWidth = std::max(contentWidth, newWidth);
  overflowWidth = std::max(overflowWidth, block->overflowRight);

  // 4. The block reaches the list end: everything after it goes.
  if (IsListEnd(block->end)) {
    while (BlockCount() > index + 1) DeleteBlockAt(index + 1);
    resyncIndex = -1;
    RecomputeMaxima();
    height = rootBox_ ? rootBox_->HeightAtListEnd(ctx, block->bounds.bottom) : block->bounds.bottom;
    return false;
  }

  // 5. The block ends exactly at the resync point.
  if (resync >= 0 && block->end == ctx.endPos) {
    ViewBlock* resyncBlock = Block(resync);
    bool again = resyncBlock->laidOut && block->lastLineSlack > 0 && block->lastLineSlack > rememberedSlack;
    if (!again && resyncBlock->hasStartStyle && resolver) {
      ViewTextStyle now;
      again = !resolver->GetTextStyleAt(ctx.endPos, &now) || now.Differs(resyncBlock->startStyle);
    }
    if (!again && block->ItemCount() == 1 && block->items[0]->type == kItemObject && block->items[0]->start.offset == 0)
      again = true;
    for (int i = resync - 1; i > index; --i) {
      height -= Block(i)->laidOut && !Block(i)->dirty ? Block(i)->Height() : 0;
      DeleteBlockAt(i);
    }
    resyncIndex = index + 2;
    if (again) {
      resyncBlock->MarkDirty();
      block->dirty = 1;
      cursor = index - 1;
      return true;
    }
    return false;
  }

  // 6. The block ended before the resync point: a fresh block takes the rest.
  if (index + 1 < BlockCount() && !Block(index + 1)->dirty) {
    auto* fresh = new ViewBlock(this, POINT{0, block->bounds.bottom});
    fresh->bounds = {0, block->bounds.bottom, width, block->bounds.bottom};
    fresh->lastLineSlack = rememberedSlack;
    InsertBlock(index + 1, fresh);
    resyncIndex = index + 2;
  }
  return false;
}

void ViewBlockList::InvalidateBlockArea(RECT* invalid, int index, const RECT* oldBounds) {
  if (mode != 3 || !view) return;
  ViewBlock* block = Block(index);
  RECT r = block->bounds;
  const bool lastOfComplete = complete && index == BlockCount() - 1;
  if (lastOfComplete && oldBounds && oldBounds->bottom > r.bottom) r.bottom = oldBounds->bottom;
  POINT o = AbsolutePos();
  r = RectOffset(r, o.x, o.y);
  // Floats beside the block keep their pixels.
  if (!block->dirty) ViewBlock::FloatEdges(this, index, &r);
  r.left = std::min(r.left, invalid->left);
  r.right = std::max(r.right, invalid->right);
  if (index == 0) r.top = std::min(r.top, invalid->top);
  if (lastOfComplete) r.bottom = std::max(r.bottom, invalid->bottom);
  view->InvalidateLogicalRect(r);
}

void ViewBlockList::CheckBlockProgress(const ViewBlock* block) {
  // One empty block is allowed (a block stops before a TABLE that must start
  // the next one); a second at the same place would be followed by others.
  if (!(block->end == block->start) || IsListEnd(block->end)) {
    stalledBlocks_ = 0;
    return;
  }
  if (++stalledBlocks_ > 1) {
    stalledBlocks_ = 0;
    throw LayoutStalledError("blocks keep ending where they begin", block->start.run);
  }
}

bool ViewBlockList::LayoutNextBlock(CDC32* dc, int selectionMode, RECT* invalid, int oneStep) {
  LayoutPassScope pass(resolver);
  AlignmentPass alignments(*this);
  const int index = cursor + 1;
  if (index == BlockCount()) {
    // 1. A new block at the end.
    InsertBlock(index, new ViewBlock(this, POINT{0, 0}));
    LayoutBlockAfter(dc, cursor);
    if (linelessLine_) return false;
    CheckBlockProgress(Block(index));
    cursor = index;
    if (IsListEnd(Block(index)->end)) complete = 1;
    if (invalid && selectionMode == 0) InvalidateBlockArea(invalid, index, nullptr);
    return true;
  }
  if (Block(index)->dirty) {
    // 2. A dirty block is laid out again.
    RECT oldBounds = Block(index)->bounds;
    const bool again = LayoutBlockAfter(dc, cursor);
    if (linelessLine_) return false;
    if (again) {
      complete = 0;
      return true;
    }
    CheckBlockProgress(Block(index));
    cursor = index;
    if (IsListEnd(Block(index)->end)) complete = 1;
    if (invalid) InvalidateBlockArea(invalid, index, &oldBounds);
    return true;
  }
  // 3. Clean blocks only move up or down to follow the one before.
  for (;;) {
    const int i = cursor + 1;
    ViewBlock* block = Block(i);
    const int prevBottom = i > 0 ? static_cast<int>(Block(i - 1)->bounds.bottom) : 0;
    const int d = block->bounds.top - prevBottom;
    if (d != 0) {
      ForgetSettledBottoms();
      block->MoveBy(0, -d);
    }
    cursor = i;
    if (IsListEnd(block->end)) {
      complete = 1;
      height = block->bounds.bottom;
    }
    if (d != 0 && invalid && selectionMode == 0) InvalidateBlockArea(invalid, i, nullptr);
    if (oneStep || complete || cursor + 1 >= BlockCount() || Block(cursor + 1)->dirty) return true;
  }
}

void ViewBlockList::LayoutAll(CDC32* dc) { LayoutAllCollecting(dc, nullptr); }

void ViewBlockList::LayoutAllCollecting(CDC32* dc, RECT* invalid) {
  // Without a layouter no step could reach the list end.
  if (!layouter_) return;
  NestedWalkModeScope walk(1);
  LayoutPassScope pass(resolver);
  AlignmentPass alignments(*this);
  while (!complete && !linelessLine_) LayoutNextBlock(dc, 0, invalid, 0);
}

bool ViewBlockList::LayoutAllUntilLineless(CDC32* dc) {
  // Restored on the way out, errors included: the list may later be laid
  // out a block at a time by a caller that expects the exception.
  struct Scope {
    explicit Scope(ViewBlockList& list) : list_(list) {
      list_.stopsAtLineless_ = true;
      list_.linelessLine_ = false;
    }
    ~Scope() {
      list_.stopsAtLineless_ = false;
      list_.linelessLine_ = false;
    }
    ViewBlockList& list_;
  } scope(*this);
  LayoutAll(dc);
  return !linelessLine_;
}
