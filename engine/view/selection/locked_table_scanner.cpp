/*
 * Walks the range for cells and rows met outside any table the walk itself entered, which means it
 * began inside their table. If one meets a locked region, the caller's range grows to take in the
 * enclosing table.
 */
#include "engine/view/selection/locked_table_scanner.h"

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"

LockedTableScanner::LockedTableScanner(LockedRegionQueries* regions, RunRange* widened)
    : regions_(regions), widened_(widened) {
  for (RunWalkCallback& callback : callbacks) callback = OnElement;
}

void LockedTableScanner::Scan() {
  const RunRange walked = *widened_;
  Walk(walked, this);
}

int LockedTableScanner::OnElement(RunWalker* walker, Run* run, int kind, int leaving, void*) {
  auto* self = static_cast<LockedTableScanner*>(walker);
  if (kind != RUN_ELEMENT && kind != RUN_OBJECT_ELEMENT) return kWalkContinue;
  if (self->currentTable_) {
    // Compared by run, so the end of a nested table does not end the skipping.
    if (leaving && run == self->currentTable_) self->currentTable_ = nullptr;
    return kWalkContinue;
  }
  if (leaving) return kWalkContinue;
  if (run->tag == TAG_TABLE) {
    self->currentTable_ = run;
    return kWalkContinue;
  }
  if (run->tag == TAG_TD || run->tag == TAG_TH || run->tag == TAG_TR) self->WidenToTableAround(run);
  return kWalkContinue;
}

void LockedTableScanner::WidenToTableAround(Run* cell) {
  if (!regions_ || !regions_->RangeMeetsLockedRegion(RunRange(RunPos{cell, 0}, RunPos{cell, 1}, 1))) return;
  Run* table = RunPos{cell, 0}.FindEnclosingTag(TAG_TABLE, false);
  if (!table) return;
  const RunPos tableStart{table, 0};
  const RunPos tableEnd{table, -1};
  // Each end moves only when the table's own lies outside the range, so the range is never
  // narrowed.
  if (!widened_->ContainsPos(tableStart)) widened_->start = tableStart;
  if (!widened_->ContainsPos(tableEnd)) widened_->end = tableEnd;
}
