// Positions in the run tree that survive the replacement of runs: each run is
// named by its ordinal, its index in a pre-order walk from the tree's top
// (the top is 0), and found again by walking that far.
#pragma once

#include <memory>

#include "engine/model/positions/run_pos.h"
#include "engine/model/selection/selection_state.h"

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
  // A copy of the object-selection data of the one run the range selects
  // whole (made by the data itself), so that undo can give it back.
  std::unique_ptr<SelectionState> objectState;

  SavedSelection() = default;
  SavedSelection(const SavedSelection& other) { *this = other; }
  SavedSelection& operator=(const SavedSelection& other);

  void Save(Run* top, const RunRange& range);
  // Type 0 when a run no longer resolves. The copied object state is bound
  // to the run the range selects again.
  RunRange Resolve(Run* top) const;
};
