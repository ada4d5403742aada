// Where the caret stands at the left or right edge of a line of items.
#pragma once

#include "engine/layout/items/view_item_cursor.h"
#include "engine/layout/items/view_item_interaction.h"

// The caret place at the line's left (right) edge: the first object from
// the cursor on (back) that takes a hit there, else the first text item's
// own start (last one's end), else the edge item's. The cursor ends at
// that item.
void LineEdgeHit(ViewItemCursor& at, bool left, ItemHit* hit);
