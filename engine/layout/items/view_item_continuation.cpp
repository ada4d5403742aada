/*
 * Finds the item that carries on the same run just after a cursor: the next one in its block or,
 * past the block's last item, the first one of the following block. Anything else gives null.
 */
#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_cursor.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"

ViewItem* ViewItem::GetContinuation(const ViewItemCursor& at) const {
  if (!run || !at.IsValid() || at.block >= at.list->BlockCount()) return nullptr;
  ViewBlock* block = at.list->Block(at.block);
  ViewItem* next = nullptr;
  if (at.item + 1 < block->ItemCount())
    next = block->items[static_cast<size_t>(at.item + 1)];
  else if (at.block + 1 < at.list->BlockCount() && at.list->Block(at.block + 1)->ItemCount() > 0)
    next = at.list->Block(at.block + 1)->items[0];
  return next && next != this && next->run == run ? next : nullptr;
}
