/*
 * Climbs parent links to test descent, and probes each end of a range with a collapsed range to
 * find the locked regions it must be moved out of.
 */
#include "script/api/routines/run_places.h"

#include <vector>

#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"

bool RunLiesUnder(const Run* run, const Run* ancestor) {
  for (; run; run = run->parent) {
    if (run == ancestor) return true;
  }
  return false;
}

void MoveEndsOutOfLockedRegions(LockedRegionQueries& regions, RunRange& range) {
  std::vector<Run*> found;
  if (regions.CollectIntersecting(RunRange(range.start, range.start, 1), &found) && !found.empty()) {
    range.start.Set(found.front(), kOffsetBefore);
  }
  // Emptied so that back() below can only be a run found at the end.
  found.clear();
  if (regions.CollectIntersecting(RunRange(range.end, range.end, 1), &found) && !found.empty()) {
    range.end.Set(found.back(), kOffsetAfter);
  }
}
