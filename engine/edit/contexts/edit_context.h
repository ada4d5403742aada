// Edit contexts: the short-lived objects through which an editing command
// changes one range of a page's run tree inside the document's edit bracket.
// BaseEditContext holds the document's services, the three ranges it keeps
// valid while runs are split, moved, copied and freed, the insertion
// position and the run-moving primitives. DocEditContext adds the range walk:
// a state machine over the run walker that rebuilds every run of the working
// range at the insertion position through hooks that subclasses override.
#pragma once

#include <utility>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/positions/run_walker.h"
#include "platform/base/system/winerror.h"

class CorvelRunManager;
class EntityEncoder;
class HTMLTagRules;
class ICorvelRunFactory;

// Where a range walk stands.
enum ScanState : int {
  SCAN_PLACE = 0,         // runs of the working range go to the insertion position
  SCAN_SKIP = 1,          // runs are passed over until ShouldRestartAt accepts one
  SCAN_DETACHED = 2,      // the walk left the container where placing began
  SCAN_RESTART = 3,       // placing starts again at the current run
  SCAN_REFUSED = 4,       // the current run cannot stand at the insertion position
  SCAN_RESUME = 5,        // placing resumes before the current run
  SCAN_RESUME_AFTER = 6,  // placing may resume inside the end of the container just left
  SCAN_STOPPED = 7,       // the walk is over
};

// A library item (QV:LIBITEM) is moved whole, like an object element.
bool IsLibraryItemRun(const Run* run);

class BaseEditContext : public ICorvelDocEditOp {
 public:
  // runManager may be null: documents without run handlers have none.
  BaseEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                  CorvelRunManager* runManager, const RunRange& range);
  ~BaseEditContext() override;
  BaseEditContext(const BaseEditContext&) = delete;
  BaseEditContext& operator=(const BaseEditContext&) = delete;

  // ---- the document's side ----
  // S_OK once the concrete context's constructor succeeded, else E_FAIL.
  virtual HRESULT Validate();
  virtual HRESULT GetAffectedRange(RunRange* range);
  HRESULT Apply() override { return E_NOTIMPL; }
  void GetResultRange(RunRange* range) override;
  HRESULT Prepare() final { return Validate(); }
  void GetRange(RunRange* range) final { GetAffectedRange(range); }

  // Inserts a detached run at the insertion position: 0 inserted, 1 merged
  // into the text run there (the run is then freed), negative on failure
  // (the run is still the caller's). The position moves past what was
  // inserted; a library item is not entered.
  virtual int InsertRun(Run* run);

  // ---- run-moving primitives; all keep the three ranges valid ----
  // Detaches the run and inserts it at the insertion position, keeping the
  // result range on the same content. On failure the run goes back where it
  // was, the result range is as before, and the failure is returned.
  int MoveRunToInsertPos(Run* run);
  // A shallow clone of the container inserted at the insertion position.
  // On failure nothing stays behind.
  HRESULT CloneToInsertPos(Run* run, Run** clone);
  // Splits the text run at the offset; range ends at or after the split
  // point follow into the tail, which is returned (null on failure).
  Run* SplitTextRun(Run* run, int offset);
  // Splits the containers around pos one level at a time until top is
  // split; pos ends at the split point. The last second half, or null when
  // a level has no container or a split fails.
  Run* SplitUpTo(Run* top, RunPos& pos, BOOL force);
  // Moves every range end and the insertion position off the run, then
  // frees it with everything beneath it.
  void DeleteRun(Run* run);
  // Moves the insertion position and every range off the run and all it
  // holds, before any of them is freed.
  void MoveOffSubtreeOf(Run* run);
  // Frees the run when it has no children and the result range does not
  // point inside it.
  bool DeleteIfEmpty(Run* run);
  // Result range ends after the run or inside its end move, keeping that
  // form, to copy (the container that stands for the run at the insertion
  // position).
  void MoveResultEndsToCopy(Run* run, Run* copy);
  // Moves a result position off blank text at list boundaries into or out
  // of the nearby list item or list.
  void AdjustResultForLists(RunPos& pos) const;

  // ---- state ----
  RunPos* InsertPosition() { return &insertPos_; }
  const RunRange& WorkingRange() const { return workingRange_; }
  const RunRange& AffectedRange() const { return affectedRange_; }
  const RunRange& ResultRange() const { return resultRange_; }
  void SetResultRange(const RunRange& range) { resultRange_ = range; }
  const HTMLTagRules& TagRules() const { return rules_; }
  ICorvelRunFactory& Factory() const { return factory_; }
  CorvelRunManager* RunManager() const { return runManager_; }
  int HeuristicVersion() const { return heuristicVersion_; }
  // The character set a placed text run takes: that of the encoding.
  int InsertCharSet() const;

 protected:
  int ready_ = 0;
  const HTMLTagRules& rules_;
  const EntityEncoder& encoder_;
  ICorvelRunFactory& factory_;
  CorvelRunManager* runManager_;
  RunRange workingRange_;
  RunRange affectedRange_;
  RunRange resultRange_;
  RunPos insertPos_;
  RunCursor cursor_;
  int heuristicVersion_;

 private:
  // The result range boundaries that lie on the run, before and after it
  // moves.
  struct ResultFollow;
  void FollowBeforeMove(Run* run, ResultFollow& follow);
  void FollowAfterMove(Run* run, int inserted, ResultFollow& follow);
};

class DocEditContext : public BaseEditContext {
 public:
  DocEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                 CorvelRunManager* runManager, const RunRange& range);
  ~DocEditContext() override;

  // Enters a container run it inserted (not a library item).
  int InsertRun(Run* run) override;

  // ---- hooks of the walk ----
  // Installs the walker callbacks; 1.
  virtual int InitWalker(RunWalker* walker);
  // Called instead of the walk when the working range is empty; 1.
  virtual int OnEmptyRange() { return 1; }
  virtual bool ShouldRestartAt(Run*, int) { return false; }
  virtual bool ShouldResumeAt(Run*, int) { return false; }
  virtual bool CanPlace(Run* run);
  virtual int OnRestart(Run*, int) { return 1; }
  virtual int OnRefused(Run*, int) { return 1; }
  virtual int OnResume(Run*, int) { return 1; }
  virtual int OnResumeAfter(Run*, int) { return 1; }
  // The placing hooks move the run to the insertion position; a failed
  // move stops the walk. They return 1.
  virtual int PlaceText(Run* run);
  virtual int PlaceDirective(Run* run);
  virtual int PlaceEmptyElement(Run* run);
  virtual int PlaceVerbatim(Run* run);
  virtual int PlaceObject(Run* run);
  // Opens a copy of the container at the insertion position; 0 when it
  // cannot be made.
  virtual int EnterContainer(Run* run);
  virtual int LeaveContainer(Run* run);

  // ---- the walk ----
  // Sets and normalizes the insertion position and rebuilds the placement
  // nesting state for it.
  void SetInsertPos(const RunPos& pos);
  // Walks the working range: what OnEmptyRange returns for an empty range,
  // else 1 (the walk's own answer is kept as the walk result).
  int WalkRange();
  // Runs the handler of the walk state for one visit; the step result.
  int Dispatch(Run* run, int leaving);
  // The leave step of a container at the insertion position.
  void CloseContainer(Run* run);

  // ---- carriers of formatting the walk takes apart ----
  // A dissolved carrier's content lands at the insertion position; the
  // result range's ends on it follow there.
  void EnterDissolved(Run* run);
  void LeaveDissolved(Run* run);
  // The carriers entered, each with whether it was copied (else dissolved).
  using EnteredCarriers = std::vector<std::pair<Run*, bool>>;
  void EnterCarrier(Run* run, bool copied, EnteredCarriers& entered);
  // Leaves a carrier EnterCarrier entered, refusing the walk once it is back
  // out of the carriers; false when run is not one.
  bool LeaveCarrier(Run* run, EnteredCarriers& entered);

  ScanState GetScanState() const { return scanState_; }
  void SetScanState(ScanState state) { scanState_ = state; }
  int GetWalkResult() const { return walkResult_; }
  TagNestingState& PlacementState() { return placement_; }

 protected:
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
  // The walk's own view of its ranges and position, shared with the scan
  // context's walk.
  RunRange& WalkRangeRef() { return workingRange_; }
  BaseEditContext& Context() { return *this; }
  void ResetInsertPos(const RunPos& pos) { SetInsertPos(pos); }
  Run* SplitCovered(Run* run, int offset) { return SplitTextRun(run, offset); }
  static constexpr bool kTestsDirectiveSpan = true;
  // The covered tail of a text run that a handler just split off; the walk
  // visits it in place of the run the walker holds.
  Run* splitTail_ = nullptr;
};
