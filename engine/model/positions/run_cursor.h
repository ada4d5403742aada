// RunCursor: the ordering of positions and ranges by tree order. The cursor
// keeps the ancestor path of one position, so comparing it with many others
// builds that path once.
#pragma once

#include "engine/model/positions/run_stack.h"

// Relations of two ranges A and B (RunCursor::CompareRanges).
enum RangeRelation : int {
  kRangeContains = 0,  // A contains B, larger on some side
  kRangeInside = 1,    // A lies inside B
  kRangeEqual = 2,
  kRangeBefore = 3,         // A lies before B
  kRangeAfter = 4,          // A lies after B
  kRangeOverlapsStart = 5,  // A starts before B and ends inside it
  kRangeOverlapsEnd = 6,    // A starts inside B and ends after it
  kRangeCompareFailed = 7,  // no memory for the paths
};

struct RunCursor {
  RunPos pos;
  RunStack path;  // the container of pos and its ancestors, nearest first
  RunPos otherPos;
  RunStack otherPath;

  void Init();
  void Free();
  // Stores the position and rebuilds its path; 0 when the path cannot grow.
  int SetPos(const RunPos& position);
  // order: -1 the cursor's position comes first, 0 same place, 1 after.
  // Offsets on one run compare as unsigned numbers, so callers compare
  // canonical forms. 0 when a path cannot be built.
  int ComparePos(const RunPos& other, int* order);
  int Locate(const RunPos& a, const RunPos& b, int* order);
  // At or after the start and at or before the end when inclusive, strictly
  // between otherwise.
  bool LocateRange(const RunRange& range, const RunPos& position, bool inclusive);
  bool RangesOverlap(const RunRange& a, const RunRange& b);
  int CompareRanges(const RunRange& a, const RunRange& b, bool inclusive);
};

// A cursor that frees its paths when it goes out of scope.
class ScopedRunCursor {
 public:
  ScopedRunCursor() { cursor_.Init(); }
  ~ScopedRunCursor() { cursor_.Free(); }
  ScopedRunCursor(const ScopedRunCursor&) = delete;
  ScopedRunCursor& operator=(const ScopedRunCursor&) = delete;
  RunCursor* operator->() { return &cursor_; }
  RunCursor& operator*() { return cursor_; }

 private:
  RunCursor cursor_;
};
