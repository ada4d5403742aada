// Visiting every run of a range once, in document order, with a callable.
#pragma once

#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"

template <typename Fn>
void ForEachRunIn(const RunRange& range, Fn&& fn) {
  // A container's whole content in the source tree, as an edit of a whole
  // page names it, by the plain climb: the walker's entering and leaving of
  // each container costs several times as much. Each next run is read
  // before the visit, as the walker reads it.
  Run* top = range.start.run;
  if (NestedWalkMode == 0 && top && top == range.end.run && top->IsContainer() &&
      range.start.offset == kOffsetInsideStart && range.end.offset == kOffsetInsideEnd) {
    for (Run* run = top->FirstChildRaw(); run;) {
      Run* next = run->FirstChildRaw();
      for (const Run* up = run; !next && up != top; up = up->parent) next = up->NextRaw();
      fn(run);
      run = next;
    }
    return;
  }
  RunWalker walker;
  RunWalkCallback visit = [](RunWalker*, Run* run, int, int leaving, void* user) {
    if (!leaving) (*static_cast<Fn*>(user))(run);
    return kWalkContinue;
  };
  for (RunWalkCallback& callback : walker.callbacks) callback = visit;
  walker.Walk(range, &fn);
}
