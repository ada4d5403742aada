// Walks over runs in document order for the style layer, following the
// nested walk mode the caller set.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"

// The run after a run's whole subtree in document order, or null.
inline Run* NextRunAfterSubtree(const Run* run) {
  for (const Run* up = run; up; up = up->GetParent()) {
    if (Run* next = up->GetNextSibling()) return next;
  }
  return nullptr;
}

inline Run* NextRunInDocumentOrder(const Run* run) {
  if (Run* child = run->GetFirstChild()) return child;
  return NextRunAfterSubtree(run);
}

// NextRunInDocumentOrder as navigation mode 0 sees the tree: the source
// tree alone, by its own links, with no call for each step.
inline Run* NextSourceRunInDocumentOrder(const Run* run) {
  if (const RunList* children = run->Children())
    if (Run* child = children->First()) return child;
  for (const Run* up = run; up; up = up->parent) {
    if (Run* next = up->NextRaw()) return next;
  }
  return nullptr;
}

// Calls visit (answering false to stop) with the runs of a range in
// document order: from the start run through the end run's subtree. Answers
// false when visit stopped the walk.
template <typename Visit>
bool ForEachRunInRange(const RunRange& range, Visit visit) {
  Run* const stop = range.end.run ? NextRunAfterSubtree(range.end.run) : nullptr;
  const bool source = !WalksAcrossNesting();
  for (Run* run = range.start.run; run && run != stop;
       run = source ? NextSourceRunInDocumentOrder(run) : NextRunInDocumentOrder(run)) {
    if (!visit(run)) return false;
  }
  return true;
}

// Every run of the subtree, the root included.
template <typename Visit>
bool ForEachRunInSubtree(Run* root, Visit visit) {
  if (!root) return true;
  for (Run* run = root; run;) {
    if (!visit(run)) return false;
    Run* next = run->GetFirstChild();
    for (Run* up = run; !next && up && up != root; up = up->GetParent()) next = up->GetNextSibling();
    run = next;
  }
  return true;
}
