// Positions in the run tree that survive the replacement of runs: each run is
// named by its ordinal, its index in a pre-order walk from the tree's top
// (the top is 0), and found again by walking that far.
#pragma once

#include "engine/model/run_pos.h"

// -1 when run is not under top.
int RunOrdinal(const Run* top, const Run* run);
// None when the tree holds fewer runs.
Run* RunAtOrdinal(Run* top, int ordinal);
Run* TopRunOf(Run* run);

struct SavedSelection {
  int startOrdinal = 0;
  int startOffset = 0;
  int endOrdinal = 0;
  int endOffset = 0;
  int type = 0;

  void Save(Run* top, const RunRange& range);
  // Type 0 when a run no longer resolves.
  RunRange Resolve(Run* top) const;
};
