// The part of the run tree an edit changes, named so that it survives the
// edit: the smallest container holding both ends of a range, and how many of
// its children stand before and after the changed ones. Children inside the
// span may be replaced or freed; the container and the children outside stay.
#pragma once

#include "engine/model/positions/run_pos.h"

struct ChangeSpan {
  Run* container = nullptr;
  int before = 0;
  int after = 0;
};

// False when an end of the range is unset or the ends share no container.
bool FindChangeSpan(const RunRange& range, ChangeSpan* span);

// Children as the source tree stands, ignoring the navigation mode.
int RawChildCount(const Run* container);
Run* RawChildAt(const Run* container, int index);
int RawChildIndex(const Run* child);

// A change span kept across edits by the container's ordinal under the
// tree's top, so that no run pointer outlives the runs an edit frees.
class SavedChangeSpan {
 public:
  void Save(Run* top, const RunRange& range);
  void Clear() { ordinal_ = -1; }
  bool IsSet() const { return ordinal_ >= 0; }
  // The children of the span as the tree stands now, from the inside start
  // of the container when none is left between the kept children; type 0
  // when the container no longer resolves.
  RunRange Resolve(Run* top) const;

 private:
  int ordinal_ = -1;
  int before_ = 0;
  int after_ = 0;
  int type_ = 0;
};
