/*
 * Resolves (list, block, item) indexes to items with bounds checks, and moves them by item, block
 * or line. Next and Prev try the current block first and then its neighbour, while the line moves
 * stay within one block. The two iterators walk a whole list with indexes of their own and treat
 * dirty blocks by their stop mode.
 */
#include "engine/layout/items/view_item_cursor.h"

#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"

ViewBlock* ViewItemCursor::GetBlock() const {
  if (!list || block < 0 || block >= list->BlockCount()) return nullptr;
  return list->Block(block);
}

ViewItem* ViewItemCursor::GetItem() const {
  if (!list || item < 0) return nullptr;
  ViewBlock* b = GetBlock();
  if (!b || item >= b->ItemCount()) return nullptr;
  return b->items[static_cast<size_t>(item)];
}

ViewItem* ViewItemCursor::ItemAt(int i) const {
  ViewBlock* b = GetBlock();
  if (!b || i < 0 || i >= b->ItemCount()) return nullptr;
  return b->items[static_cast<size_t>(i)];
}

int ViewItemCursor::LastIndexInBlock() const {
  ViewBlock* b = GetBlock();
  return b ? b->ItemCount() - 1 : -1;
}

ViewItem* ViewItemCursor::NextInBlock() {
  ViewItem* next = ItemAt(item + 1);
  if (next) ++item;
  return next;
}

ViewItem* ViewItemCursor::PrevInBlock() {
  ViewItem* prev = ItemAt(item - 1);
  if (prev) --item;
  return prev;
}

ViewItem* ViewItemCursor::NextBlock() {
  if (!list || block + 1 >= list->BlockCount()) return nullptr;
  ViewBlock* b = list->Block(block + 1);
  // An empty neighbour stops the step instead of being skipped, and the indexes change after this
  // check, so a failed step leaves the cursor where it was.
  if (b->ItemCount() == 0) return nullptr;
  ++block;
  item = 0;
  return b->items[0];
}

ViewItem* ViewItemCursor::PrevBlock() {
  if (!list || block < 1) return nullptr;
  ViewBlock* b = list->Block(block - 1);
  if (b->ItemCount() == 0) return nullptr;
  --block;
  item = b->ItemCount() - 1;
  return b->items.back();
}

ViewItem* ViewItemCursor::Next() {
  if (ViewItem* next = NextInBlock()) return next;
  return NextBlock();
}

ViewItem* ViewItemCursor::Prev() {
  if (ViewItem* prev = PrevInBlock()) return prev;
  return PrevBlock();
}

ViewItem* ViewItemCursor::FirstItemOfList() {
  if (!list || list->BlockCount() == 0 || list->Block(0)->ItemCount() == 0) return nullptr;
  block = 0;
  item = 0;
  return list->Block(0)->items[0];
}

ViewItem* ViewItemCursor::LastItemOfList() {
  if (!list || list->BlockCount() == 0) return nullptr;
  ViewBlock* last = list->Block(list->BlockCount() - 1);
  if (last->dirty || last->ItemCount() == 0) return nullptr;
  block = list->BlockCount() - 1;
  item = last->ItemCount() - 1;
  return last->items.back();
}

ViewItem* ViewItemCursor::SetToListEnd() {
  if (!list || list->BlockCount() == 0) return nullptr;
  ViewBlock* last = list->Block(list->BlockCount() - 1);
  block = list->BlockCount() - 1;
  // Unlike LastItemOfList, this moves the cursor even when the last block is dirty or empty. With
  // no items the index becomes -1 and GetItem answers null.
  item = last->ItemCount() - 1;
  return GetItem();
}

namespace {

bool SameLineInFlow(const ViewItem* candidate, int line, bool countAttached) {
  return candidate->line == line && (candidate->placement == kPlacementInFlow || (countAttached && candidate->widget));
}

}  // namespace

ViewItem* ViewItemCursor::ToLineStart(int returnFirst) {
  ViewItem* current = GetItem();
  if (!current) return nullptr;
  int line = current->line;
  int i = item;
  for (int j = item - 1; j >= 0; --j) {
    ViewItem* candidate = ItemAt(j);
    // Floating items without a widget are passed over. One with a widget counts as part of the
    // line, so it can become the line's start, or end the search when its line differs.
    if (candidate->placement != kPlacementInFlow && !candidate->widget) continue;
    if (!SameLineInFlow(candidate, line, true)) break;
    i = j;
  }
  item = i;
  // With returnFirst 0 the cursor still moves to the line's start, but the answer is the item it
  // stood on before.
  return returnFirst ? GetItem() : current;
}

bool ViewItemCursor::IsLineStart() const {
  // The move is made on a copy, so the cursor itself stays put.
  ViewItemCursor probe = *this;
  probe.ToLineStart(0);
  return probe.item == item;
}

ViewItem* ViewItemCursor::ToLineEnd() {
  ViewItem* current = GetItem();
  if (!current) return nullptr;
  int line = current->line;
  int last = LastIndexInBlock();
  for (int j = item + 1; j <= last; ++j) {
    ViewItem* candidate = ItemAt(j);
    // Here everything outside the flow is passed over, widget or not, so the line's end is an
    // in-flow item unless the cursor already stood on its last one.
    if (candidate->placement != kPlacementInFlow) continue;
    if (candidate->line != line) break;
    item = j;
  }
  return GetItem();
}

bool ViewItemCursor::IsLineEnd() const {
  ViewItemCursor probe = *this;
  probe.ToLineEnd();
  return probe.item == item;
}

// ---- forward walk ----

ViewBlockIterator::ViewBlockIterator(ViewBlockList* list, int stopMode, int fixBodyEnd)
    : list_(list), fixBodyEnd_(fixBodyEnd), blockCount_(list ? list->BlockCount() : 0), stopMode_(stopMode) {}

// Brings block_ and item_ to an item that can be answered, stepping over used-up, empty and dirty
// blocks. The block count was taken at construction, so blocks added during the walk are not
// visited.
bool ViewBlockIterator::Settle() {
  while (!ended_ && block_ < blockCount_) {
    ViewBlock* b = list_->Block(block_);
    if (b->dirty) {
      if (stopMode_ == 1 || stopMode_ == 3) {
        ended_ = true;
        return false;
      }
    } else if (item_ < b->ItemCount()) {
      return true;
    }
    ++block_;
    item_ = 0;
  }
  ended_ = true;
  return false;
}

ViewItem* ViewBlockIterator::Next() {
  if (!list_ || !Settle()) return nullptr;
  ViewItem* it = list_->Block(block_)->items[static_cast<size_t>(item_)];
  ++item_;
  // This changes the laid-out item itself, not a copy: an end just after BODY is pulled back to
  // the inside of BODY and stays so after the walk.
  if (fixBodyEnd_ && it->end.run && it->end.run->tag == TAG_BODY && it->end.offset == kOffsetAfter)
    it->end.offset = kOffsetInsideEnd;
  return it;
}

void ViewBlockIterator::SeekTo(int block, int item) {
  block_ = block;
  item_ = item;
  ended_ = false;
}

// Names the item to be answered next, not the last one answered. After a block's last item the
// index equals the item count until Next settles again.
void ViewBlockIterator::Position(int* block, int* item) const {
  if (ended_ || block_ >= blockCount_) {
    *block = -1;
    *item = -1;
    return;
  }
  *block = block_;
  *item = item_;
}

// ---- backward walk ----

ViewBlockReverseIterator::ViewBlockReverseIterator(ViewBlockList* list, int stopMode)
    : list_(list), block_(list ? list->BlockCount() - 1 : -1), item_(0), stopMode_(stopMode) {
  // item_ starts one past the last item, because Prev decrements before it reads.
  if (block_ >= 0) item_ = list_->Block(block_)->ItemCount();
}

ViewItem* ViewBlockReverseIterator::Prev() {
  while (!ended_ && block_ >= 0) {
    ViewBlock* b = list_->Block(block_);
    if (b->dirty) {
      if (stopMode_ == 1 || stopMode_ == 3) break;
    } else if (item_ > 0) {
      --item_;
      return b->items[static_cast<size_t>(item_)];
    }
    // Entering the previous block sets item_ to its count, again one past its last item.
    if (--block_ >= 0) item_ = list_->Block(block_)->ItemCount();
  }
  ended_ = true;
  return nullptr;
}

void ViewBlockReverseIterator::SeekTo(int block, int item) {
  block_ = block;
  // The added one makes the next Prev answer exactly the given item: SeekTo(2, 5) stores 6, and
  // Prev lowers it to 5.
  item_ = item + 1;
  ended_ = false;
}

void ViewBlockReverseIterator::Position(int* block, int* item) const {
  if (ended_ || block_ < 0) {
    *block = -1;
    *item = -1;
    return;
  }
  *block = block_;
  *item = item_ - 1;
}
