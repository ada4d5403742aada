// Fills one block with lines of items. The block list decides which block to
// lay out and where the layout must stop; the layouter walks the runs from the
// block's start, makes the items, and leaves the block's end, bounds (bottom
// relative to the list), lastLineSlack and overflowRight set.
#pragma once

#include "engine/layout/lines/block_layout_context.h"

class BlockLayouter {
 public:
  virtual ~BlockLayouter() = default;
  virtual void LayoutBlock(BlockLayoutContext& ctx) = 0;
};
