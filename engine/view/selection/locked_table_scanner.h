// Widens a validated selection that begins inside a table whose cells are
// locked to the whole TABLE element: a locked cell cannot take part of a
// selection on its own.
#pragma once

#include "engine/model/positions/run_walker.h"

class LockedRegionQueries;

struct LockedTableScanner : RunScanner {
  LockedTableScanner(LockedRegionQueries* regions, RunRange* widened);

  // Walks a copy of the range, so that widening it does not move the walk.
  void Scan();

 private:
  static int OnElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  void WidenToTableAround(Run* cell);

  LockedRegionQueries* regions_;
  RunRange* widened_;
  // The table the walk is inside; its cells are not examined.
  Run* currentTable_ = nullptr;
};
