// RunPos and RunRange: a place in the run tree (a run and an offset) and two
// places with a type (0 no range, 1 or 2 a range; the engine makes 2).
#pragma once

#include "engine/model/run.h"

struct RunPos {
  Run* run = nullptr;
  int offset = 0;

  RunPos& Set(Run* r, int off) {
    run = r;
    offset = off;
    return *this;
  }
  void SetOffset(int off) { offset = off; }
  void Clear() { Set(nullptr, 0); }
  bool operator==(const RunPos&) const = default;

  // The container of the place: a container run itself for its inside
  // offsets, otherwise the run's parent (following NestedWalkMode).
  Run* GetContainer() const;
};

struct RunRange {
  RunPos start;
  RunPos end;
  int type = 0;

  RunRange() = default;
  explicit RunRange(int rangeType) : type(rangeType) {}
  void Set(Run* startRun, int startOffset, Run* endRun, int endOffset, int rangeType) {
    start.Set(startRun, startOffset);
    end.Set(endRun, endOffset);
    type = rangeType;
  }
  void SetType(int rangeType) { type = rangeType; }
  bool operator==(const RunRange&) const = default;
};
