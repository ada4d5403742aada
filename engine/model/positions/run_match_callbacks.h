// The walk callbacks of the range containment tests. Their user value is a
// RunMatchRecord; each stops the walk at its first hit and sets found.
#pragma once

#include "engine/model/positions/run_walker.h"

struct RunMatchRecord {
  Run* run = nullptr;               // MatchRunCallback: the run looked for
  int tag = 0;                      // MatchTagCallback: the tag looked for
  RunPos pos;                       // Locate...: the position looked for
  const RunRange* range = nullptr;  // Locate...: the range walked
  bool found = false;
};

// Stops at the given run, on entering or leaving it.
int MatchRunCallback(RunWalker* walker, Run* run, int kind, int leaving, void* user);
// Stops at the first run with the given tag.
int MatchTagCallback(RunWalker* walker, Run* run, int kind, int leaving, void* user);
// Decides for a position on a container when the walk enters or leaves it.
int LocatePosCallback(RunWalker* walker, Run* run, int kind, int leaving, void* user);
// Decides for a position on a leaf when the walk reaches it.
int LocateLeafPosCallback(RunWalker* walker, Run* run, int kind, int leaving, void* user);
