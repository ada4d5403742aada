// The part of the tree whose layer tags the next layer pass of a document
// must look at. A run's computed position follows only its own markup, its
// ancestors' and the page's sheets, so after edits that left the sheets
// alone the runs below the edited ones are all that can have changed.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"

class LayerCheckScope {
 public:
  // Sheets changed, the tree was replaced, or nothing is known yet.
  void RequireWholeTree() {
    whole_ = true;
    container_ = RunUniqueKey();
  }
  bool WholeTreeRequired() const { return whole_; }
  // Widens the scope to the smallest subtree holding the range.
  void Add(const RunRange& range);
  // What the pass checks, and the scope starts empty again: `whole` when the
  // whole tree is needed, the span of the edited subtree, or type 0 when
  // nothing was edited since the last pass.
  RunRange Take(Run* root, const RunRange& whole);

 private:
  bool whole_ = true;
  RunUniqueKey container_;
};
