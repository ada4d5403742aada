/*
 * Follows the run tree forward from a position with a nesting state beside it, and stops at the
 * first run that the open elements may not hold. The walker's callbacks move a recorded position
 * along as runs are passed, so when the walk stops that position is the answer.
 */
#include "engine/edit/paste/nesting_break.h"

#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/positions/run_walker.h"

namespace {

struct NestingBreakWalker : RunWalker {
  explicit NestingBreakWalker(const HTMLTagRules& rules) : state(&rules) {}

  // Leaves pos as it is: it names the last place reached before the misfit.
  int Break() {
    found = true;
    return kWalkStop;
  }

  TagNestingState state;
  RunPos pos;
  bool found = false;
};

NestingBreakWalker& Self(RunWalker* walker) { return *static_cast<NestingBreakWalker*>(walker); }

int OnLeaf(RunWalker* walker, Run* run, int, int, void*) {
  NestingBreakWalker& w = Self(walker);
  if (!w.state.CanContainRun(run)) return w.Break();
  w.pos.SetAfterRun(run);
  return kWalkContinue;
}

int OnUntaggedContainer(RunWalker* walker, Run* run, int, int leaving, void*) {
  NestingBreakWalker& w = Self(walker);
  if (leaving)
    w.pos.SetAfterRun(run);
  else
    w.pos.Set(run, kOffsetInsideStart);
  return kWalkContinue;
}

int OnElement(RunWalker* walker, Run* run, int, int leaving, void*) {
  NestingBreakWalker& w = Self(walker);
  if (!leaving) {
    if (!w.state.CanContainRun(run)) return w.Break();
    w.pos.Set(run, kOffsetInsideStart);
    w.state.PushElement(run);
    return kWalkContinue;
  }
  // Elements already open at the start position were not tested on entry. They are tested here,
  // once off the state, and a misfit is reported at their inside end, before the element closes.
  if (w.state.InnermostRun() == run) w.state.LeaveElement(run);
  if (!w.state.CanContainRun(run)) {
    w.pos.Set(run, kOffsetInsideEnd);
    return w.Break();
  }
  w.pos.SetAfterRun(run);
  return kWalkContinue;
}

int OnObject(RunWalker* walker, Run* run, int, int leaving, void*) {
  NestingBreakWalker& w = Self(walker);
  if (!leaving) {
    w.pos.SetBeforeRun(run);
    return kWalkSkipChildren;
  }
  if (!w.state.CanContainRun(run)) return w.Break();
  w.pos.SetAfterRun(run);
  return kWalkContinue;
}

}  // namespace

// Answers false when there is no top container. The caller's out, which may be null, is written
// only on true.
bool FindNestingBreak(const HTMLTagRules& rules, const RunPos& pos, RunPos* out) {
  Run* top = pos.GetTopContainer();
  if (!top) return false;
  NestingBreakWalker walker(rules);
  walker.state.Reset(pos);
  walker.pos = pos;
  for (int kind : {RUN_TEXT, RUN_DIRECTIVE, RUN_EMPTY_TAG, RUN_VERBATIM}) walker.callbacks[kind] = OnLeaf;
  walker.callbacks[RUN_CONTAINER] = OnUntaggedContainer;
  walker.callbacks[RUN_ELEMENT] = OnElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = OnObject;
  walker.Walk(RunRange(pos, RunPos{top, kOffsetInsideEnd}, 2), nullptr);
  if (walker.found && out) *out = walker.pos;
  return walker.found;
}
