/*
 * Keeps the ordered blocks of one stretch of runs and answers which block or item lies at a y or
 * holds a run position. SetLayoutParams starts a layout by emptying the blocks and pointing the
 * root box at the first run; lookups by position then trust clean blocks alone. They share
 * dirtyFrom_, the index from which all blocks are dirty, so inserting and removing must adjust it,
 * and the view's block anchors, along with the vector. Ranges are mapped by finding both ends here
 * and descending into nested lists while the ends stay together.
 */
#include "engine/layout/lines/view_block_list.h"

#include <algorithm>
#include <cassert>

#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

ViewBlockList::ViewBlockList(POINT origin) : CorvelLayerPos(nullptr, origin) { Reset(); }

ViewBlockList::ViewBlockList(CorvelLayerPos* parentPos, POINT offset) : CorvelLayerPos(parentPos, offset) { Reset(); }

// The blocks go before the root box, because deleting their items still takes each out of its box
// and passes the root along.
ViewBlockList::~ViewBlockList() {
  if (ViewStands()) view->ForgetList(this);
  FreeBlocks();
  rootBox_.reset();
}

void ViewBlockList::FreeBlocks() {
  for (ViewBlock* block : blocks) {
    block->DeleteItems(rootBox_.get(), 0);
    delete block;
  }
  blocks.clear();
  floatFreeBlocks = 0;
  dirtyFrom_ = 0;
}

void ViewBlockList::Reset() {
  start.Clear();
  end.Clear();
  view = nullptr;
  rootBox_.reset();
  layoutCell = nullptr;
  layoutCaption = nullptr;
  resolver = nullptr;
  height = width = viewHeight = alignment = ownerValue = complete = liveDetached = 0;
  cursor = -1;
  resyncIndex = kNoResync;
  listNumbering.Clear();
}

void ViewBlockList::SetLayoutParams(const LayoutParams& p) {
  width = p.width;
  layoutWidth = p.width;
  viewHeight = p.viewHeight;
  // A count of zero or less would leave blocks without lines, so 10 stands in.
  linesPerBlock = p.linesPerBlock > 0 ? p.linesPerBlock : 10;
  resolver = p.resolver;
  start = p.start;
  end = p.end;
  view = p.view;
  viewLiveness_ = view ? view->Liveness() : std::weak_ptr<const char>();
  noWrap = p.noWrap;
  mode = p.mode;
  ownerFlag = p.ownerFlag;
  ownerValue = p.ownerValue;
  // Only a list without a height yet is seeded with the first run's bottom margin; a list laid out
  // before keeps its height.
  if (height == 0 && resolver && start.run) height = resolver->GetMarginBottom(start.run, layoutWidth);
  alignment = 1;
  // Emptying comes before the root box gets its new run, since it resets that box. The box itself
  // is made once and reused by later calls.
  InvalidateAll();
  if (!rootBox_) rootBox_ = std::make_unique<ViewItemBoxRoot>(this, POINT{0, 0}, start.run);
  rootBox_->SetRun(start.run, width);
  rootBox_->ResolveRoot(resolver);
}

const ViewItemBox* ViewBlockList::BodyItem() const {
  const ViewItemBoxRoot* root = rootBox_.get();
  if (!root || !root->run || !root->run->IsTagged() || MapThirdPartyTag(root->run->tag) != TAG_BODY) return nullptr;
  return root;
}

bool ViewBlockList::GetBodyItemRect(RECT* out) const {
  const ViewItemBox* body = BodyItem();
  if (!body) return false;
  const POINT at = AbsolutePos();
  const RECT c = body->GetContentRect();
  *out = RECT{c.left + at.x, c.top + at.y, c.right + at.x, c.bottom + at.y};
  return true;
}

bool ViewBlockList::SameLayoutParams(const ViewBlockList& o) const {
  return width == o.width && viewHeight == o.viewHeight && linesPerBlock == o.linesPerBlock && start == o.start &&
         end == o.end && mode == o.mode;
}

// The blocks stay in the list, dirty and without items, so their count and indices survive; height
// is kept too.
void ViewBlockList::InvalidateAll() {
  listNumbering.Clear();
  cursor = -1;
  resyncIndex = kNoResync;
  complete = 0;
  // The boxes go first, leaving every item outside any: none is then taken
  // out of its box's children one by one.
  if (rootBox_) rootBox_->Reset();
  for (ViewBlock* block : blocks) {
    block->dirty = 1;
    block->DeleteItems(rootBox_.get(), 0);
  }
  dirtyFrom_ = 0;
  contentWidth = 0;
  overflowWidth = 0;
}

// Answers 1 when the block was dirty and gave up its items, its boxes reflowing. The block stays
// in the list, still dirty; a clean block or an index out of range answers 0.
int ViewBlockList::ReleaseDirtyBlock(int index) {
  if (index < 0 || index >= BlockCount() || !Block(index)->dirty) return 0;
  Block(index)->DeleteItems(rootBox_.get(), 1);
  return 1;
}

// Picks the last block whose top is at or above yView, so a gap between two blocks belongs to the
// upper one. Anything above the first block, and a list of fewer than two blocks, even an empty
// one, answers 0.
int ViewBlockList::FindBlockAtY(int yView, int* below) const {
  if (below) *below = 0;
  int n = BlockCount();
  int yl = yView - AbsolutePos().y;
  if (n < 2 || yl < Block(0)->bounds.bottom) return 0;
  const ViewBlock* last = Block(n - 1);
  if (yl >= last->bounds.top) {
    if (below && yl >= last->bounds.bottom) *below = 1;
    return n - 1;
  }
  int lo = 0;
  int hi = n - 1;
  while (lo < hi) {
    // The middle is rounded up because lo = mid must advance: with lo 2 and hi 3 it gives 3, where
    // rounding down would give 2 forever.
    int mid = hi - (hi - lo) / 2;
    if (Block(mid)->bounds.top <= yl)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// Clean blocks keep document order and meet end to start, so the first one
// whose end does not lie before pos is the only one that can hold it; a
// binary search over them finds it. Dirty blocks may name runs an edit freed
// and are never compared. Positions that cannot be ordered are looked for
// block by block. The dirty blocks after the last clean one are left out
// unread: while a whole page is laid out again they are nearly all of them,
// and the position looked for mostly lies in them (one comparison says so).
int ViewBlockList::FindCleanBlockHolding(RunCursor& rc, const RunPos& pos) const {
  assert(DirtyFromHolds());
  int lo = 0;
  int hi = std::min(BlockCount(), dirtyFrom_);
  int found = -1;
  // Past the last clean block's end no clean block holds it.
  if (hi > 0 && !Block(hi - 1)->dirty) {
    int order = 0;
    if (!rc.Locate(pos, Block(hi - 1)->end, &order)) return FindCleanBlockHoldingInOrder(rc, pos);
    if (order > 0) return -1;
  }
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    // A dirty middle block cannot be compared, so the next clean one before hi stands in. With lo
    // 4, hi 8 and blocks 6 and 7 dirty, mid 6 finds none and the search goes on in 4 and 5.
    int clean = mid;
    while (clean < hi && Block(clean)->dirty) ++clean;
    if (clean == hi) {
      hi = mid;
      continue;
    }
    int order = 0;
    if (!rc.Locate(pos, Block(clean)->end, &order)) return FindCleanBlockHoldingInOrder(rc, pos);
    // An end equal to pos counts as holding it, so a position shared by two blocks yields the
    // earlier one.
    if (order <= 0) {
      found = clean;
      hi = clean;
    } else {
      lo = clean + 1;
    }
  }
  if (found < 0) return -1;
  const ViewBlock* block = Block(found);
  // The search looked only at ends. When pos lies in a dirty stretch, the block found starts after
  // it, so the whole range is checked.
  return rc.LocateRange(RunRange(block->start, block->end, 2), pos, true) ? found : -1;
}

// The bound is one-sided: dirty blocks before dirtyFrom_ are fine, but a clean one at or after it
// would be missed by the lookups.
bool ViewBlockList::DirtyFromHolds() const {
  for (int i = dirtyFrom_; i < BlockCount(); ++i)
    if (!Block(i)->dirty) return false;
  return true;
}

int ViewBlockList::FindCleanBlockHoldingInOrder(RunCursor& rc, const RunPos& pos) const {
  for (int i = 0; i < std::min(BlockCount(), dirtyFrom_); ++i) {
    const ViewBlock* block = Block(i);
    if (!block->dirty && rc.LocateRange(RunRange(block->start, block->end, 2), pos, true)) return i;
  }
  return -1;
}

int ViewBlockList::FindBlockHolding(const RunPos& pos) const {
  ScopedRunCursor rc;
  return FindCleanBlockHolding(*rc, pos);
}

void ViewBlockList::FindItemForPos(const RunPos& pos, int* blockOut, int* itemOut) {
  *blockOut = -1;
  *itemOut = -1;
  ScopedRunCursor rc;
  int n = BlockCount();
  int b = FindCleanBlockHolding(*rc, pos);
  if (b < 0) return;
  // A position at a block boundary belongs to the later block.
  if (pos.offset == 0 && pos == Block(b)->end && b + 1 < n) {
    // The later block has no items to trust, so both outputs stay -1 rather than naming the
    // earlier block's last item.
    if (Block(b + 1)->dirty) return;
    ++b;
  }
  ViewBlock* block = Block(b);
  // An item that merely ends at pos is a fallback, used when no later item of the block holds it.
  int remembered = -1;
  for (int i = 0; i < block->ItemCount(); ++i) {
    ViewItem* item = block->items[static_cast<size_t>(i)];
    if (!rc->LocateRange(RunRange(item->start, item->end, 2), pos, true)) continue;
    if (pos.offset == 0 && item->end == pos) {
      remembered = i;
      continue;
    }
    *blockOut = b;
    *itemOut = i;
    return;
  }
  if (remembered >= 0) {
    *blockOut = b;
    *itemOut = remembered;
  }
}

int ViewBlockList::CompareRange(const RunPos range[2]) const {
  if (!view) return 7;
  ScopedRunCursor rc;
  return rc->CompareRanges(RunRange(range[0], range[1], 2), RunRange(start, end, 2), false);
}

int ViewBlockList::RangeContains(const RunPos* p, int inclusive) const {
  if (!view) return 0;
  ScopedRunCursor rc;
  return rc->LocateRange(RunRange(start, end, 2), *p, inclusive != 0) ? 1 : 0;
}

// The list the match already names is tried first. A relation of 5 or more there ends the mapping,
// 1 goes on in that list, and any other falls back to this list, which must itself answer 1.
void ViewBlockList::MapRange(const RunPos range[2], ViewItemRangeMatch& match) {
  match.relation = 7;
  ViewBlockList* list = match.GetList();
  if (list && list != this) {
    match.relation = list->CompareRange(range);
    if (match.relation >= 5) {
      match.range.Clear();
      return;
    }
  }
  if (!list || list == this || match.relation != 1) {
    list = this;
    match.range.SetList(this);
    match.range.start.list = this;
    match.range.end.list = this;
    match.relation = CompareRange(range);
    if (match.relation != 1) {
      match.range.Clear();
      return;
    }
  }
  // Map in `list`, descending into nested lists while both ends agree.
  for (;;) {
    match.range.start.list = list;
    match.range.end.list = list;
    list->FindItemForPos(range[0], &match.range.start.block, &match.range.start.item);
    list->FindItemForPos(range[1], &match.range.end.block, &match.range.end.item);
    // In an unfinished layout the range may run past what is laid out. Its end then settles on the
    // last item of the last clean block, provided that block's end lies within the range.
    if (match.range.end.block < 0 && !list->complete) {
      int lastClean = -1;
      bool anyDirty = false;
      for (int i = 0; i < list->BlockCount(); ++i) {
        if (list->Block(i)->dirty)
          anyDirty = true;
        else
          lastClean = i;
      }
      if (anyDirty && lastClean >= 0) {
        ScopedRunCursor rc;
        ViewBlock* clean = list->Block(lastClean);
        if (rc->LocateRange(RunRange(range[0], range[1], 2), clean->end, true) && clean->ItemCount() > 0)
          match.range.end.Set(list, lastClean, clean->ItemCount() - 1);
      }
    }
    ViewItem* first = match.range.start.GetItem();
    ViewItem* last = match.range.end.GetItem();
    ViewBlockList* a = first ? first->FindNestedList(list, &range[0]) : nullptr;
    ViewBlockList* b = last ? last->FindNestedList(list, &range[1]) : nullptr;
    if (!a && !b) return;
    // The ends lie in different nested lists, or only one of them is nested, so no single list can
    // express the range.
    if (a != b) {
      match.relation = 7;
      match.range.Clear();
      return;
    }
    list = a;
  }
}

// Right and bottom edges are outside: at x 10 with contentWidth 100, 109 is in and 110 is not.
bool ViewBlockList::ContainsPoint(POINT p) const {
  POINT o = AbsolutePos();
  return p.x >= o.x && p.x < o.x + contentWidth && p.y >= o.y && p.y < o.y + height;
}

// When fn answers 0 the whole walk stops and 0 is passed up; 2 skips this list's items but lets
// the caller go on; other answers descend into them.
int ViewBlockList::ForEachItem(ViewItem* from, ViewItem::NestedListFn fn, void* user) {
  int r = fn(this, from, user);
  if (r == 0) return 0;
  if (r == 2) return 1;
  for (ViewBlock* block : blocks)
    for (ViewItem* item : block->items)
      if (!item->ForEachNestedList(this, fn, user)) return 0;
  return 1;
}

ViewBlockList* ViewBlockList::FindListForRun(Run* run) {
  RunPos pos;
  pos.Set(run, 0);
  if (!RangeContains(&pos, 1)) return nullptr;
  ScopedRunCursor rc;
  for (ViewBlock* block : blocks) {
    for (ViewItem* item : block->items) {
      if (item->run == run) return this;
      // Nested lists are asked before the item's own range, which may cover their runs too and
      // would answer this outer list.
      if (ViewBlockList* nested = item->FindNestedList(this, &pos)) return nested->FindListForRun(run);
      if (rc->LocateRange(RunRange(item->start, item->end, 2), pos, true)) return this;
    }
  }
  return nullptr;
}

// The bound moves past the new block: with dirtyFrom_ 5, inserting at 2 makes it 6 and inserting
// at 7 makes it 8.
void ViewBlockList::InsertBlock(int at, ViewBlock* block) {
  floatFreeBlocks = std::min(floatFreeBlocks, at);
  // The new block may be made clean.
  dirtyFrom_ = at < dirtyFrom_ ? dirtyFrom_ + 1 : at + 1;
  // Anchors shift before the insertion, while BlockCount() - 1 is still the old last index.
  // Appending moves none.
  if (ViewStands() && at < BlockCount()) view->ShiftBlockAnchors(this, at, BlockCount() - 1, 1);
  blocks.insert(blocks.begin() + at, block);
}

// Takes the blocks out without deleting them; that is left to the caller, as in DeleteBlockAt.
void ViewBlockList::RemoveBlocks(int at, int count) {
  if (count <= 0) return;
  floatFreeBlocks = std::min(floatFreeBlocks, at);
  // With dirtyFrom_ 6, removing 2 blocks at 3 leaves 4. Removing 4 there reaches past the bound,
  // so what follows is all dirty and the bound becomes 3.
  if (at + count <= dirtyFrom_)
    dirtyFrom_ -= count;
  else
    dirtyFrom_ = std::min(dirtyFrom_, at);
  if (ViewStands()) {
    // Anchors in the removed blocks are dropped before later ones move down onto the same indices.
    view->DropBlockAnchors(this, at, at + count - 1);
    if (at + count < BlockCount()) view->ShiftBlockAnchors(this, at + count, BlockCount() - 1, -count);
  }
  blocks.erase(blocks.begin() + at, blocks.begin() + at + count);
}

void ViewBlockList::DeleteBlockAt(int index) {
  ViewBlock* block = Block(index);
  block->DeleteItems(rootBox_.get(), 0);
  RemoveBlocks(index, 1);
  delete block;
}

void ViewBlockList::ForgetSettledBottoms() {
  if (rootBox_) rootBox_->ForgetSettledBottoms();
}

// Bottoms are set, not just limited: with height 80 and h 50, an item at top 10 ends at 60 even if
// it was shorter.
void ViewBlockList::ClampHeight(int h) {
  ForgetSettledBottoms();
  height = std::min(height, h);
  for (ViewBlock* block : blocks) {
    for (ViewItem* item : block->items) item->rect.bottom = item->rect.top + height;
    block->bounds.bottom = block->bounds.top + height;
  }
}

void ViewBlockList::DetachLiveItems() {
  if (liveDetached) return;
  int any = 0;
  for (ViewBlock* block : blocks) {
    block->DetachLiveItems();
    any |= block->liveDetached;
  }
  // The flag is set only if some block really detached something, so AttachLiveItems can otherwise
  // return at once.
  liveDetached = any;
}

void ViewBlockList::AttachLiveItems() {
  if (!liveDetached) return;
  for (ViewBlock* block : blocks) block->AttachLiveItems();
  liveDetached = 0;
}
