/*
 * Draws the selection over laid-out blocks, either directly or from a record of blocks collected
 * for later. ResetDeferredHighlights empties the record and raises the flag, DeferHighlight adds
 * blocks, and FlushDeferredHighlights draws them and lowers the flag. The record is a single
 * static holding plain pointers, so the blocks and lists must live until the flush.
 */
#include "engine/layout/paint/selection_highlight.h"

#include <algorithm>
#include <vector>

#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/layout/paint/view_selection.h"

namespace {

struct DeferredHighlight {
  ViewBlock* block;
  int index;
  ViewBlockList* list;
};

// One paint at a time uses it, on the user-interface thread.
struct DeferredHighlights {
  int defer = 0;
  std::vector<DeferredHighlight> blocks;
};

DeferredHighlights& Deferred() {
  static DeferredHighlights record;
  return record;
}

// Highlights the items of the block that the selection covers; true when
// something was asked to draw.
bool HighlightItems(ViewBlock* block, CDC32* dc, const ViewSelection* sel, int i, ViewItem* object, const RECT* clip) {
  const int s = sel->start.block;
  const int e = sel->end.block;
  if (i < s || i > e || block->items.empty()) return false;
  const int count = block->ItemCount();
  // A selection from block 2, item 3 to block 4, item 1 covers block 2 from item 3 on, all of
  // block 3, and items 0 to 1 of block 4.
  const int from = i == s ? sel->start.item : 0;
  const int to = i == e ? sel->end.item : count - 1;
  // The selection's indices may not fit this block; an index out of range or a reversed range
  // draws nothing.
  if (from < 0 || from >= count || to < 0 || to >= count || from > to) return false;
  auto flag = [&](ViewItem* item) { return item == object ? 1 : 0; };
  for (int k = from; k <= to; ++k) {
    ViewItem* item = block->items[static_cast<size_t>(k)];
    // The block is tested too, since a middle block also has a first and last item but neither
    // holds a caret.
    const bool first = i == s && k == from;
    const bool last = i == e && k == to;
    if (first && last)
      item->HighlightBetween(dc, &sel->startCaret, &sel->endCaret, clip, flag(item));
    else if (first)
      item->HighlightFrom(dc, &sel->startCaret, clip, flag(item));
    else if (last)
      item->HighlightTo(dc, &sel->endCaret, clip, flag(item));
    else
      item->HighlightAll(dc, clip, flag(item));
  }
  return true;
}

RECT HighlightClip(ViewBlockList* list) {
  // The host's visible area limits the drawing; without a host the whole list does.
  if (auto* host = AsPaintHost(list->view)) return host->GetVisibleArea();
  return {0, 0, list->width, list->height};
}

// The selection's cursors index the blocks of one list: a nested list (a
// float's, a cell's) has blocks of the same indices that it does not cover.
bool Showable(const ViewSelection* sel, const ViewBlockList* list) {
  // A start cursor that names no list is accepted for any list.
  return sel && sel->startSet && sel->endSet && sel->highlight && (!sel->start.list || sel->start.list == list);
}

}  // namespace

// Unlike HighlightSelection, this prepares the host first, passes the selected object whatever
// objectSelection says, and marks the selection drawn once items were highlighted.
int ViewBlock::HighlightSelectionNow(CDC32* dc, ViewSelection* sel, int blockIndex, ViewBlockList* list) {
  auto* host = AsPaintHost(list->view);
  if ((host && host->SuppressesSelectionDrawing()) || !Showable(sel, list)) return 0;
  if (host) host->PrepareSelectionDrawing(dc);
  const RECT clip = HighlightClip(list);
  if (!HighlightItems(this, dc, sel, blockIndex, sel->GetSelectedObjectItem(), &clip)) return 0;
  sel->drawn = 1;
  return 1;
}

int ViewBlock::HighlightSelection(CDC32* dc, ViewSelection* sel, int blockIndex, ViewBlockList* list) {
  auto* host = AsPaintHost(list->view);
  if ((host && host->SuppressesSelectionDrawing()) || !Showable(sel, list)) return 0;
  const RECT clip = HighlightClip(list);
  ViewItem* object = sel->objectSelection ? sel->GetSelectedObjectItem() : nullptr;
  return HighlightItems(this, dc, sel, blockIndex, object, &clip) ? 1 : 0;
}

void ResetDeferredHighlights() {
  Deferred().defer = 1;
  Deferred().blocks.clear();
}

bool DeferringHighlights() { return Deferred().defer != 0; }

void DeferHighlight(ViewBlock* block, int index, ViewBlockList* list) {
  auto& blocks = Deferred().blocks;
  // Blocks are compared by pointer alone, so a repeated block keeps the index and list of its
  // first entry.
  const bool recorded =
      std::any_of(blocks.begin(), blocks.end(), [&](const DeferredHighlight& d) { return d.block == block; });
  if (!recorded) blocks.push_back({block, index, list});
}

void FlushDeferredHighlights(CDC32* dc) {
  // Taken out first: a highlight must not meet a half-emptied record.
  std::vector<DeferredHighlight> blocks;
  blocks.swap(Deferred().blocks);
  for (const DeferredHighlight& d : blocks) {
    auto* host = AsPaintHost(d.list->view);
    // The selection is read now, not when the block was recorded; an entry whose list has no host
    // or selection is dropped.
    ViewSelection* sel = host ? host->GetSelection() : nullptr;
    if (sel) d.block->HighlightSelectionNow(dc, sel, d.index, d.list);
  }
  Deferred().defer = 0;
}
