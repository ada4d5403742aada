// Turning an edited run range into dirty blocks.
#include <algorithm>

#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"

void ViewBlockList::InvalidateRange(const RunPos range[2], ViewItemRangeMatch& match, int /*resetSelection*/) {
  listNumbering.Clear();
  const int n = BlockCount();
  if (n == 0) return;
  int f = match.range.start.block;
  int e = match.range.end.block;
  const bool startSet = f != -1;
  const bool endSet = e != -1;

  // The first clean block after the run of dirty blocks that begins at the
  // first dirty block of [0, limit]; `none` when that range has no dirty block.
  auto afterFirstDirtyRun = [&](int limit, int followLimit, int none) {
    for (int i = 0; i <= limit; ++i) {
      if (!Block(i)->dirty) continue;
      int j = i;
      while (j < followLimit && Block(j)->dirty) ++j;
      return j;
    }
    return none;
  };
  // The nearest clean block before the run of dirty blocks that ends at the
  // last dirty block of [limit, n - 1]; `none` when that range has none.
  auto beforeLastDirtyRun = [&](int limit, int none) {
    for (int i = n - 1; i >= limit; --i) {
      if (!Block(i)->dirty) continue;
      int j = i;
      while (j > 0 && Block(j)->dirty) --j;
      return j;
    }
    return none;
  };

  if (startSet && endSet) {
    // handled below
  } else if (!startSet && endSet) {
    f = afterFirstDirtyRun(e - 1, e, 0);
  } else if (startSet && !endSet) {
    e = beforeLastDirtyRun(f + 1, n - 1);
  } else {
    f = afterFirstDirtyRun(n - 2, n - 1, n - 1);
    e = beforeLastDirtyRun(1, 0);
  }

  // 1. An edit at the start of a block may pull content back into the one
  //    before it.
  if (startSet && match.range.start.item == 0 && f > 0 && !Block(f - 1)->dirty) {
    ViewBlock* block = Block(f);
    bool include = block->laidOut && Block(f - 1)->lastLineSlack > 0;
    if (!include && RunPos::SameNormalized(range[0], block->start)) {
      bool afterTable = block->start.run && block->start.run->tag == TAG_TABLE && block->start.offset == kOffsetAfter;
      include = range[0] == block->start || !afterTable;
    }
    if (include) --f;
  }
  // 2. An edit at a block's last item may reach into the next block.
  if (endSet && e + 1 < n) {
    ViewBlock* block = Block(e);
    if (match.range.end.item == block->ItemCount() - 1 && !Block(e + 1)->dirty) ++e;
  }
  if (f > e || f < 0 || e >= n) return;

  // 3. The area of change, widened by floats of the range that reach into
  //    later blocks.
  RECT area{0, 0, 0, 0};
  RECT floats{0, 0, 0, 0};
  POINT origin = AbsolutePos();
  for (int b = f; b <= e; ++b) {
    ViewBlock* block = Block(b);
    area = RectUnion(area, RectOffset(block->bounds, origin.x, origin.y));
    int firstItem = startSet && b == match.range.start.block ? match.range.start.item : 0;
    int lastItem = endSet && b == match.range.end.block ? match.range.end.item : block->ItemCount() - 1;
    for (int i = std::max(firstItem, 0); i <= lastItem && i < block->ItemCount(); ++i) {
      ViewItem* item = block->items[static_cast<size_t>(i)];
      if (item->placement == kPlacementInFlow) continue;
      RECT r;
      floats = RectUnion(floats, *item->GetAbsoluteRect(&r));
    }
    if (b == e && !RectIsEmpty(floats)) {
      while (e + 1 < n) {
        RECT next = RectOffset(Block(e + 1)->bounds, origin.x, origin.y);
        bool topIn = next.top >= floats.top && next.top < floats.bottom;
        bool bottomIn = next.bottom > floats.top && next.bottom < floats.bottom;
        if (!topIn && !bottomIn) break;
        ++e;
      }
      floats = {0, 0, 0, 0};
    }
  }
  if (view && !RectIsEmpty(area)) view->InvalidateLogicalRect(area);

  // 4. Mark.
  for (int b = f; b <= e; ++b)
    if (!Block(b)->dirty) Block(b)->MarkDirty();

  // 5. The next steps re-lay from the first dirty block.
  if (complete || cursor >= f - 1) {
    cursor = f - 1;
    resyncIndex = e + 1;
  }
  while (resyncIndex < n && Block(resyncIndex)->dirty) ++resyncIndex;
  complete = 0;
}
