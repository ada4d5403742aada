// MakeElementAtPos: puts one element at a position, splitting as many of the
// enclosing elements as the nesting rules require for it to stand there.
// Prepared first (which finds how far to split and what the edit affects),
// then performed.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/windef.h"

class ICorvelRunFactory;
class TagNestingState;

class MakeElementAtPos {
 public:
  // state belongs to the caller and is reset for the range's start. The
  // element is detached; with after set the position ends after it, else
  // where the insertion leaves it (inside the start of a container).
  void Prepare(ICorvelRunFactory* factory, TagNestingState* state, const RunRange& range, Run* element, BOOL splitFlag,
               bool after, int codePage);
  // False when not ready or when the insertion failed (the element is then
  // still the caller's). A text run may be merged into the text at the
  // position, and is then freed.
  bool Perform();

  bool IsReady() const { return ready_; }
  int SplitCount() const { return splits_; }
  const RunRange& AffectedRange() const { return affected_; }
  const RunRange& ResultRange() const { return result_; }
  const RunPos& Position() const { return pos_; }
  // After Perform: the element, or the characters it added to the text it
  // was merged into.
  const RunRange& InsertedRange() const { return inserted_; }
  bool WasMerged() const { return merged_; }

 private:
  ICorvelRunFactory* factory_ = nullptr;
  TagNestingState* state_ = nullptr;
  RunRange affected_;
  RunRange result_;
  RunRange inserted_;
  bool merged_ = false;
  Run* element_ = nullptr;
  RunPos pos_;
  int splits_ = 0;
  BOOL splitFlag_ = FALSE;
  bool after_ = false;
  int codePage_ = 0;
  bool ready_ = false;
};
