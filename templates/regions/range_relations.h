// The two range relations the locked-region code asks everywhere.
#pragma once

#include "engine/model/positions/run_cursor.h"

// Whether the position lies inside the run.
inline bool IsUnder(const RunPos& pos, const Run* ancestor) { return pos.IsWithin(ancestor) > 0; }

// Whether A meets B: B's boundaries count as outside it.
inline bool Meets(RunCursor& cursor, const RunRange& a, const RunRange& b) {
  const int code = cursor.CompareRanges(a, b, false);
  return code != kRangeBefore && code != kRangeAfter && code != kRangeCompareFailed;
}
