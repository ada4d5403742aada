// RunStack: a growable stack of runs in the pool of pair tables and id lists,
// used as an ancestor path and as a plain stack. A slot is the address of one
// entry; the slot just past the capacity holds a guard value.
#pragma once

#include "engine/model/positions/run_pos.h"

struct RunStack {
  Run** begin = nullptr;
  Run** capacityEnd = nullptr;
  Run** top = nullptr;

  void Init() { begin = capacityEnd = top = nullptr; }
  // Frees the array; the stack is empty afterwards and can be used again.
  void Free();
  void Clear() { top = begin; }
  int Count() const { return static_cast<int>(top - begin); }

  // 1, or 0 when the stack cannot grow.
  int Push(Run* run);
  Run* Pop();
  Run* Top() const;
  // The run just below the cursor, moving the cursor down; none at the
  // bottom.
  Run* StepBack(Run**& cursor) const;
  // The run at the cursor, moving it up; none at the top.
  Run* StepForward(Run**& cursor) const;
  // Closes the gap; none for a slot outside the used part.
  Run* RemoveAt(Run** slot);
  // Searching downward from just below `from` (from the top when none).
  Run** Find(const Run* run, Run** from) const;
  Run** FindKindTag(int kind, int tag, Run** from) const;
  void Reverse();
  // Below 16 entries to 16, else to four times the capacity.
  bool Grow();

  // ---- path builders (navigation follows NestedWalkMode); 0 when growth
  // fails ----
  // The position's container and all its ancestors, nearest first.
  int PushAncestors(const RunPos& pos);
  int PushElementAncestors(const RunPos& pos);
  // The ancestors of run, nearest first, up to but not including stop (none:
  // to the top).
  int PushAncestorsUntil(const Run* run, const Run* stop);
  int PushElementAncestorsUntil(const Run* run, const Run* stop);
  // Each container the position stands before, stepping into it.
  int PushContainersOpenedAt(const RunPos& pos);
  // Each container the position stands after, stepping into its end.
  int PushContainersClosedAt(const RunPos& pos);
};
