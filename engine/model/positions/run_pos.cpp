/*
 * Resolves a position to its container, or null without a run or parent.
 */
#include "engine/model/positions/run_pos.h"

Run* RunPos::GetContainer() const {
  if (!run) return nullptr;
  if (run->IsContainer() && offset != kOffsetBefore && offset != kOffsetAfter) return run;
  return run->GetParent();
}
