// BaseScanContext: the range walk of DocEditContext as an object of its own.
// Contexts that derive from BaseEditContext (the block formatting contexts)
// make one per walk over themselves: the scan rebuilds the runs it visits at
// the edit context's insertion position with that context's primitives, and
// subclasses override its hooks as DocEditContext's subclasses override
// those of the walk.
#pragma once

#include "engine/edit/contexts/edit_context.h"

class BaseScanContext {
 public:
  explicit BaseScanContext(BaseEditContext* context);
  virtual ~BaseScanContext();
  BaseScanContext(const BaseScanContext&) = delete;
  BaseScanContext& operator=(const BaseScanContext&) = delete;

  // ---- hooks, as DocEditContext's ----
  // The edit context's InsertRun; a container it inserted (not a library
  // item) is entered in this scan's placement nesting state.
  virtual int InsertRun(Run* run);
  virtual int InitWalker(RunWalker* walker);
  virtual int OnEmptyRange() { return 1; }
  virtual bool ShouldRestartAt(Run*, int) { return false; }
  virtual bool ShouldResumeAt(Run*, int) { return false; }
  virtual bool CanPlace(Run* run);
  virtual int OnRestart(Run*, int) { return 1; }
  virtual int OnRefused(Run*, int) { return 1; }
  virtual int OnResume(Run*, int) { return 1; }
  virtual int OnResumeAfter(Run*, int) { return 1; }
  virtual int PlaceText(Run* run);
  virtual int PlaceDirective(Run* run);
  virtual int PlaceEmptyElement(Run* run);
  virtual int PlaceVerbatim(Run* run);
  // Moves the object whole, without touching the nesting state.
  virtual int PlaceObject(Run* run);
  virtual int EnterContainer(Run* run);
  virtual int LeaveContainer(Run* run);

  // ---- the walk ----
  // Walks the range from the walk state the caller set: what OnEmptyRange
  // returns for an empty range, what InitWalker returns when it fails, else
  // 1. The walk's own answer is kept as the walk result.
  int Scan(const RunRange& range);
  int Dispatch(Run* run, int leaving);
  void CloseContainer(Run* run);
  // Moves the insertion position after its container and leaves that
  // element, for subclasses that close an element of their own.
  void StepOutOfContainer();
  // Puts the element, made for an empty walk range, at the range's start
  // and makes the edit context's result range the place made; 0, with the
  // element freed, when it cannot be placed.
  int PlaceAtEmptyRange(Run* element);
  // Writes the edit context's insertion position, normalized, and rebuilds
  // this scan's placement nesting state for it.
  void ResetInsertPos(const RunPos& pos);

  BaseEditContext& EditContext() { return *context_; }
  const RunRange& WalkRange() const { return walkRange_; }
  ScanState GetScanState() const { return scanState_; }
  void SetScanState(ScanState state) { scanState_ = state; }
  int GetWalkResult() const { return walkResult_; }
  TagNestingState& PlacementState() { return placement_; }

 protected:
  BaseEditContext* context_;
  RunPos* insertPos_;
  RunRange walkRange_;
  TagNestingState placement_;
  TagNestingState scratch_;
  int htmlTag_;
  int copyDepth_ = -1;
  int walkDepth_ = -1;
  ScanState scanState_ = SCAN_STOPPED;
  int stepResult_ = 0;
  int walkResult_ = 0;

 private:
  template <class Walk>
  friend struct WalkMachine;
  // The default of every placing hook: the move, and a stop when it failed.
  int MoveAndStep(Run* run);
  RunRange& WalkRangeRef() { return walkRange_; }
  BaseEditContext& Context() { return *context_; }
  Run* SplitCovered(Run* run, int offset);
  static constexpr bool kTestsDirectiveSpan = false;
  Run* splitTail_ = nullptr;
};
