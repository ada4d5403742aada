// Fills a block with lines of view items: the creator walk finds where the
// next item begins, the item class is chosen by run and tag and made
// through the registry, the item lays itself out, and its status code
// steers the line; finished lines get their baseline, height, alignment and
// floats.
#pragma once

#include "engine/layout/lines/block_layouter.h"
#include "engine/layout/lines/creator_run_scanner.h"

class ViewBlockList;
class ViewItem;

// Raised when a line finds no run: the page cannot be laid out further.
struct LayoutPaginationError {};

// A line found no run: a list laid out by LayoutAllUntilLineless notes it
// and its layout returns up to there; any other raises the error.
void EndAtLinelessLine(ViewBlockList* list);

// The type code of the item made for the walk's stop run.
int ChooseItemType(Run* run, const CreatorScanState& state, ViewStyleResolver* resolver, int renderFlags);

class LineLayouter : public BlockLayouter {
 public:
  LineLayouter();
  void LayoutBlock(BlockLayoutContext& ctx) override;

  // The view's render flags (0x20 widgets shown, 0x80 BR as widget...).
  int renderFlags = 0;

  // One item after the line's last; 1 when the line continues.
  int CreateNextItem(BlockLayoutContext* ctx, CreatorScanState* state);
  void LayoutLine(BlockLayoutContext* ctx);
  void StartLine(BlockLayoutContext* ctx, Run* run, int noClear);
  void FinishLine(BlockLayoutContext* ctx);
  void PlaceFloats(BlockLayoutContext* ctx, Run* run);
  // Hands the finished line to the block's outline records and moves it
  // down by the room they reserve above it for tabs.
  void CollectOutlines(BlockLayoutContext* ctx);

 private:
  bool IsLineContent(BlockLayoutContext* ctx, ViewItem* item);
  RunPos ScanStart(BlockLayoutContext* ctx);
  void SewUp(BlockLayoutContext* ctx, ViewItem* item);
  // The walk of a new line or of the next item on one that starts where the
  // last item's stretch started ends where that did; false when it must walk.
  bool TakeSewUpStop(BlockLayoutContext* ctx, CreatorScanState* state);
  // Whether white space is kept as written at pos.
  static bool PreformattedAt(BlockLayoutContext* ctx, const RunPos& pos);
  void SeatFloatWidgets(BlockLayoutContext* ctx, int height, int below);
  void TakeBack(BlockLayoutContext* ctx, bool lineHadContent);
};
