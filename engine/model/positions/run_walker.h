// RunWalker: the one iterator over the runs of a range in document order,
// driven by a record of per-kind callbacks. Containers are visited when the
// walk enters them and when it leaves them; leaves only on entry. The walk
// moves by the links of the tree (following NestedWalkMode), so it neither
// allocates nor recurses however deep the tree is.
#pragma once

#include "engine/model/positions/run_pos.h"

struct RunWalker;

// Callback results.
constexpr int kWalkStop = 0;
constexpr int kWalkContinue = 1;
constexpr int kWalkSkipChildren = 2;  // on entering a container; else as continue
// Visit the current run again: a callback that changed the tree returns it so
// that the walk does not go on from links that changed.
constexpr int kWalkRevisit = 3;

// Walk results.
constexpr int kWalkReachedEnd = 0;
constexpr int kWalkRanOffTop = 1;  // the end was not reachable from the start
constexpr int kWalkStopped = 2;    // a callback stopped it, or none is set

// leaving: 0 when the walk enters the run, 1 when it leaves a container.
using RunWalkCallback = int (*)(RunWalker* walker, Run* run, int kind, int leaving, void* user);

struct RunWalker {
  void* user = nullptr;  // the user argument of the current walk
  // One per run kind 0 to 7 (kind 0 never occurs); a missing callback means
  // runs of that kind are not visited.
  RunWalkCallback callbacks[8] = {};

  int Walk(const RunRange& range, void* userValue);
  // From the range's end to its start: entering a run means arriving at its
  // end, leaving a container passing its start.
  int WalkBackward(const RunRange& range, void* userValue);
  // (first, 0) to (last, -1).
  int WalkRunSpan(Run* first, Run* last, void* userValue);
};

// The walker base of the engine's scanners: the walker record itself, without
// virtual operations.
struct RunScanner : RunWalker {};

int ScanRunsBetween(RunWalker* walker, const RunPos& start, const RunPos& end, void* user);
int ScanRunsBetweenBackward(RunWalker* walker, const RunPos& end, const RunPos& start, void* user);
