// Outlines round template regions and outlined elements would be empty
// frames when all they hold is server markup the view does not show. Before
// the view draws them, the scanner marks such outline runs hidden
// ({HIDE-OUTLINE} "true") and clears the mark on the others.
#pragma once

#include "engine/model/positions/run_walker.h"

// Whether the run gets an outline: a template region or data control, or a
// run with OUTLINE; never one marked hidden.
bool IsOutlinedRun(Run* run);

class InvisibleOutlineScanner : public RunScanner {
 public:
  static constexpr int kMaxDepth = 20;

  explicit InvisibleOutlineScanner(unsigned viewFlags);
  // Walks the runs between the positions, marking as it goes.
  void Scan(const RunPos& from, const RunPos& to);
  // One run, entering or (for containers) leaving; always continues.
  int Handle(Run* run, int kind, int leaving);

 private:
  void SetAllContent();
  void DropKeepOfEmptyLevels();
  // What the run counts as inside an open outline.
  void Classify(Run* run);
  void ClassifyPlain(Run* run);

  int depth_ = 0;
  Run* stack_[kMaxDepth + 1] = {};
  int noContent_[kMaxDepth + 1] = {};
  int keep_[kMaxDepth + 1] = {};
  unsigned viewFlags_;
  int elseTag_;
  int elseIfTag_;
  int clearMode_;
};
