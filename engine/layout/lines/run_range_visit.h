// Visiting every run of a range once, in document order, with a callable.
#pragma once

#include "engine/model/positions/run_walker.h"

template <typename Fn>
void ForEachRunIn(const RunRange& range, Fn&& fn) {
  RunWalker walker;
  RunWalkCallback visit = [](RunWalker*, Run* run, int, int leaving, void* user) {
    if (!leaving) (*static_cast<Fn*>(user))(run);
    return kWalkContinue;
  };
  for (RunWalkCallback& callback : walker.callbacks) callback = visit;
  walker.Walk(range, &fn);
}
