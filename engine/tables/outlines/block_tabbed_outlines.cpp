/*
 * Keeps each block's tabbed outlines in step with its lines during layout. CollectLine computes
 * the tab room first, because that fills the offsets the line's rectangles are collected with,
 * then adds the records to the block's outlines. It saves the outlines from before the line, so
 * that ShiftLine can add the same records again at another height.
 */
#include "engine/tables/outlines/block_tabbed_outlines.h"

#include <memory>

#include "engine/layout/lines/view_block.h"
#include "platform/win/paint/rect.h"

namespace {

class TabbedOutlineServices : public OutlineServices {
 public:
  std::unique_ptr<BlockOutlineRecords> MakeRecords() override { return std::make_unique<BlockTabbedOutlines>(); }
  int NameTabWidth(Run* run) override {
    int kind = 0, key = 0, tabHeight = 0;
    if (!IsOutlinedRun(run, &kind, &key, &tabHeight) || tabHeight == 0) return 0;
    TabbedOutline outline;
    if (!outline.InitFromRun(run, run, OutlineColours{})) return 0;
    return outline.GetTabWidth();
  }
  // The leading :: reaches the free function; without it the method would call itself.
  Run* FindBlockOutlineRun(Run* run, ViewBlockList* list) override { return ::FindBlockOutlineRun(run, list); }
  void DeferListOutlines(ViewBlockList* list, const RECT& clip) override { ::DeferListOutlines(list, clip); }
};

// Records with an itemRun carry no rectangle, so dy does not apply to them.
void AddAll(TabbedOutlineAggregator& into, const std::vector<LineOutlineRect>& rects, int dy) {
  for (const LineOutlineRect& r : rects)
    if (r.itemRun)
      into.AddItemRunForKey(r.region, r.key, r.itemRun, r.offset);
    else
      into.AddRectForKey(r.region, RECT{r.rect.left, r.rect.top + dy, r.rect.right, r.rect.bottom + dy}, r.key, r.table,
                         0, 0);
}

}  // namespace

void BlockTabbedOutlines::Clear() {
  outlines = TabbedOutlineAggregator();
  beforeLine_ = TabbedOutlineAggregator();
  line_.clear();
  ancestors_.Forget();
}

int BlockTabbedOutlines::CollectLine(BlockLayoutContext* ctx) {
  TabOffsets offsets;
  const int room = ComputeTabSpace(ctx, ancestors_, &offsets);
  // Emptied even when the line meets no region, so that ShiftLine cannot move an earlier line's
  // records.
  line_.clear();
  CollectLineOutlines(ctx, offsets, ancestors_, &line_);
  if (line_.empty()) return room;
  beforeLine_ = outlines;
  AddAll(outlines, line_, 0);
  return room;
}

void BlockTabbedOutlines::ShiftLine(int dy) {
  if (line_.empty() || dy == 0) return;
  outlines = beforeLine_;
  AddAll(outlines, line_, dy);
  for (LineOutlineRect& r : line_) OffsetRect(&r.rect, 0, dy);
}

void InstallOutlineCollection() {
  // Static because the layout keeps using the pointer after this returns.
  static TabbedOutlineServices services;
  SetOutlineServices(&services);
}

TabbedOutlineAggregator* GetBlockOutlines(ViewBlock* block) {
  auto* records = block ? dynamic_cast<BlockTabbedOutlines*>(block->outlines.get()) : nullptr;
  return records ? &records->outlines : nullptr;
}
