// The outline records the block layout keeps per view block: the tabbed
// outlines its lines collect, and the services that make them, measure name
// tabs and find block outline runs for the layout.
#pragma once

#include <vector>

#include "engine/layout/lines/block_outline_records.h"
#include "engine/tables/outlines/outline_collection.h"
#include "engine/tables/outlines/tabbed_outline.h"

class ViewBlock;

class BlockTabbedOutlines : public BlockOutlineRecords {
 public:
  void Clear() override;
  // Reserves the room for the tabs of regions starting on the line and
  // records the line's rectangles where its items stand now.
  int CollectLine(BlockLayoutContext* ctx) override;
  // The line's rectangles are recorded again, moved; merges they took part
  // in are redone rather than moved as a whole.
  void ShiftLine(int dy) override;

  TabbedOutlineAggregator outlines;

 private:
  TabbedOutlineAggregator beforeLine_;
  std::vector<LineOutlineRect> line_;
  OutlinedAncestors ancestors_;
};

// Installs the services below the layout reaches its outline records by.
void InstallOutlineCollection();
// The outlines the block's lines collected; null when it keeps none.
TabbedOutlineAggregator* GetBlockOutlines(ViewBlock* block);
