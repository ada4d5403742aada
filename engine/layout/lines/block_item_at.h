// The block's item at an index, or none outside the block.
#pragma once

#include <cstddef>

#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/view_block.h"

inline ViewItem* ItemAt(BlockLayoutContext* ctx, int index) {
  return index >= 0 && index < ctx->block->ItemCount() ? ctx->block->items[static_cast<size_t>(index)] : nullptr;
}
