#include "engine/model/positions/run_walker.h"

namespace {

bool HasCallback(const RunWalker& walker) {
  for (RunWalkCallback callback : walker.callbacks)
    if (callback) return true;
  return false;
}

// Where the walk stands: a run it is about to enter or to leave.
struct WalkState {
  Run* run;
  bool leaving;
};

// Calls the callback of the run's kind; kWalkContinue when it has none.
int Visit(RunWalker& walker, Run* run, int leaving) {
  const int kind = run->kind;
  if (kind > 7 || !walker.callbacks[kind]) return kWalkContinue;
  return walker.callbacks[kind](&walker, run, kind, leaving, walker.user);
}

// The walk after the start rules: forward moves by next siblings and first
// children, backward by previous siblings and last children. `bound` is the
// run the walk stops at; `boundOffset` its offset; the stop rules mirror each
// other with the roles of 0/-1 and 1/0x7fffffff exchanged.
int Drive(RunWalker& walker, WalkState at, Run* bound, int boundOffset, bool forward) {
  const int outside = forward ? kOffsetBefore : kOffsetAfter;  // the bound lies beyond: no visit
  const int insideEdge = forward ? kOffsetInsideStart : kOffsetInsideEnd;
  const int leaveEdge = forward ? kOffsetAfter : kOffsetBefore;
  if (!HasCallback(walker)) return kWalkStopped;
  for (;;) {
    Run* run = at.run;
    if (!at.leaving) {
      bool last = false;
      if (run == bound) {
        if (boundOffset == outside) return kWalkReachedEnd;
        last = !run->IsContainer() || boundOffset == insideEdge;
      }
      // The next run is read before the visit: the callback may change the
      // run it is given, or free it (text merged into a neighbour).
      const bool container = run->IsContainer();
      Run* next = nullptr;
      Run* up = nullptr;
      if (container) {
        next = forward ? run->GetFirstChild() : run->GetLastChild();
      } else {
        next = forward ? run->GetNextSibling() : run->GetPrevSibling();
        if (!next) up = run->GetParent();
      }
      const int result = Visit(walker, run, 0);
      if (result == kWalkStop) return kWalkStopped;
      if (result == kWalkRevisit) continue;
      if (last) return kWalkReachedEnd;
      if (container) {
        if (next && result != kWalkSkipChildren)
          at.run = next;
        else
          at.leaving = true;
      } else if (next) {
        at.run = next;
      } else if (up) {
        at = {up, true};
      } else {
        return kWalkRanOffTop;
      }
    } else {
      if (run == bound && boundOffset != leaveEdge) return kWalkReachedEnd;
      const bool last = run == bound;
      Run* next = forward ? run->GetNextSibling() : run->GetPrevSibling();
      Run* up = next ? nullptr : run->GetParent();
      const int result = Visit(walker, run, 1);
      if (result == kWalkStop) return kWalkStopped;
      if (result == kWalkRevisit) continue;
      if (last) return kWalkReachedEnd;
      if (next)
        at = {next, false};
      else if (up)
        at.run = up;
      else
        return kWalkRanOffTop;
    }
  }
}

}  // namespace

int RunWalker::Walk(const RunRange& range, void* userValue) {
  user = userValue;
  Run* first = range.start.run;
  const int s = range.start.offset;
  Run* last = range.end.run;
  const int e = range.end.offset;
  if (!first) return kWalkRanOffTop;
  WalkState at{first, false};
  if (s == kOffsetAfter) {
    if (first == last) return kWalkReachedEnd;
    if (Run* next = first->GetNextSibling())
      at = {next, false};
    else if (Run* parent = first->GetParent())
      at = {parent, true};
    else
      return kWalkRanOffTop;
  } else if (first->IsContainer() && s == kOffsetInsideStart) {
    if (first == last && e == kOffsetInsideStart) return kWalkReachedEnd;
    if (Run* child = first->GetFirstChild())
      at = {child, false};
    else
      at.leaving = true;
  } else if (first->IsContainer() && s == kOffsetInsideEnd) {
    at.leaving = true;
  }
  return Drive(*this, at, last, e, true);
}

int RunWalker::WalkBackward(const RunRange& range, void* userValue) {
  user = userValue;
  Run* first = range.start.run;
  const int s = range.start.offset;
  Run* last = range.end.run;
  const int e = range.end.offset;
  if (!last) return kWalkRanOffTop;
  WalkState at{last, false};
  if (e == kOffsetBefore) {
    if (last == first) return kWalkReachedEnd;
    if (Run* prev = last->GetPrevSibling())
      at = {prev, false};
    else if (Run* parent = last->GetParent())
      at = {parent, true};
    else
      return kWalkRanOffTop;
  } else if (last->IsContainer() && e == kOffsetInsideEnd) {
    if (last == first && s == kOffsetInsideEnd) return kWalkReachedEnd;
    if (Run* child = last->GetLastChild())
      at = {child, false};
    else
      at.leaving = true;
  } else if (last->IsContainer() && e == kOffsetInsideStart) {
    at.leaving = true;
  }
  return Drive(*this, at, first, s, false);
}

int RunWalker::WalkRunSpan(Run* first, Run* last, void* userValue) {
  RunRange span;
  span.SetRunSpan(first, last);
  return Walk(span, userValue);
}

int ScanRunsBetween(RunWalker* walker, const RunPos& start, const RunPos& end, void* user) {
  return walker->Walk(RunRange(start, end, 2), user);
}

int ScanRunsBetweenBackward(RunWalker* walker, const RunPos& end, const RunPos& start, void* user) {
  return walker->WalkBackward(RunRange(start, end, 2), user);
}
