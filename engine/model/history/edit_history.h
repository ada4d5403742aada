// EditHistory: the undo and redo lists of one document. A step keeps
// snapshots (deep clones) of the children of the smallest containers its
// edits changed; undo and redo swap a snapshot with the live children at the
// same place, so one mechanism serves every kind of edit.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/selection/saved_selection.h"

// A snapshot of one span of a container's children.
struct ChangeRecord {
  enum Kind { kSettled = 0, kNew = 1, kFoldIntoOlder = 2, kRedundant = 3 };
  ChangeRecord* next = nullptr;  // the next older record
  Run* holder = nullptr;         // a RUN_CONTAINER holding the clones
  int kind = kSettled;
  int parentOrdinal = 0;
  Run* cachedParent = nullptr;
  int before = 0;
  int after = 0;
  int marker = 0;
};

struct EditStep {
  EditStep* prev = nullptr;
  EditStep* next = nullptr;
  SavedSelection selection;
  ChangeRecord* records = nullptr;  // newest first
  EditDescriptor descriptor;
};

// Steps newest (or next to redo) first.
struct EditStepList {
  EditStep* head = nullptr;
  EditStep* tail = nullptr;
  int count = 0;
  void PushFront(EditStep* step);
  EditStep* PopFront();
  EditStep* PopBack();
};

class EditHistory {
 public:
  explicit EditHistory(ICorvelRunFactory* factory);
  ~EditHistory();
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // ---- recording ----
  bool BeginStep(const RunRange& editRange, const EditDescriptor& descriptor, const RunRange& selection, bool keep);
  // Before each change of the tree; 0 when nothing could be recorded.
  int SaveRange(const RunRange& range);
  void AddMarkerRecord();
  int EndStep(bool keep);
  void AddNestedDescriptor(const EditDescriptor& descriptor, bool skip);
  void PopNestedDescriptor(bool skip);

  // ---- undo and redo ----
  bool CanUndo(bool strict) const;
  int BeginUndo(const RunRange& selection);
  bool NextUndoRecord() { return NextRecord(source_); }
  void ApplyUndoRecord() { ApplyRecord(); }
  void EndUndo();
  bool CanRedo(bool strict) const;
  int BeginRedo(const RunRange& selection);
  bool NextRedoRecord() { return NextRecord(source_); }
  void ApplyRedoRecord() { ApplyRecord(); }
  void EndRedo();
  // Abandons the open step, putting back what it changed.
  int BeginRevert();
  bool NextRevertRecord();
  void ApplyRevertRecord();
  void EndRevert();
  // Ends a nested edit by putting back only what it recorded: the outer
  // step and the changes made in it before stand.
  int BeginNestedRevert();
  void EndNestedRevert();
  // Forgets the step the last undo put on the redo list, for an edit that
  // was undone to roll it back (it changed a locked region): redo must not
  // bring it back. False when there is none or an undo is under way.
  bool DropRolledBackStep();
  const RunRange& ChangedRange() const { return changedRange_; }
  const RunRange& SelectionAfter() const { return selectionAfter_; }

  // ---- queries ----
  int GetUndoDescriptor(EditDescriptor* out) const;
  int GetRedoDescriptor(EditDescriptor* out) const;
  const EditDescriptor* GetNewestStepDescriptor() const;
  const EditDescriptor* GetOpenStepDescriptor() const;
  // The open step's descriptor, for what is known only once the edit ran
  // (its replay script).
  EditDescriptor* GetOpenStepDescriptor() { return openStep_ ? &openStep_->descriptor : nullptr; }
  const EditDescriptor* GetActiveStepDescriptor() const;
  bool NewestUndoIsMarkerOnly() const;
  bool NewestRedoIsMarkerOnly() const;
  bool OpenStepHasContent() const;
  int UndoCount() const { return undo_.count; }
  int RedoCount() const { return redo_.count; }
  int StepNumber() const { return undo_.count + droppedCount_ + 1; }
  int OpenOpcode() const { return openOpcode_; }

  // ---- maintenance ----
  void Clear();
  void SetLimit(int limit);
  void MarkSavePoint();
  void ClearSavePoint() { savePointValid_ = false; }
  bool IsAtSavePoint() const;
  void IncrementHoldCount() { ++holdCount_; }
  void DecrementHoldCount() { --holdCount_; }
  void IncrementNoMergeCount() { ++noMergeCount_; }
  void DecrementNoMergeCount() { --noMergeCount_; }
  int GetHoldCount() const { return holdCount_; }
  // Raised around a step that is being repeated, and while the outermost
  // edit closes; the owner and its helpers read them.
  void IncrementRepeatStepCount() { ++repeatStepCount_; }
  void DecrementRepeatStepCount() { --repeatStepCount_; }
  int GetRepeatStepCount() const { return repeatStepCount_; }
  void IncrementClosingCount() { ++closingCount_; }
  void DecrementClosingCount() { --closingCount_; }
  int GetClosingCount() const { return closingCount_; }
  void SetRecordingMark(const void* token);
  const void* GetRecordingMark() const { return markToken_; }
  void GetRecordedScript(CString* out) const;
  // Brings the rows of the undo and redo lists shown in a history panel up
  // to date; true when either changed.
  bool SyncHistoryLists(EditDescriptorArray& undoRows, EditDescriptorArray& redoRows, int* droppedCount) const;

 private:
  struct Span {
    Run* container = nullptr;
    int before = 0;
    int after = 0;
  };

  EditStep* TakeStep();
  bool BeginReplay(EditStep* source, const RunRange& selection, bool fromUndo);
  void ReleaseStep(EditStep* step);
  ChangeRecord* TakeRecord();
  void ReleaseRecord(ChangeRecord* record);
  void FreeStepList(EditStepList& list);
  void PushUndo(EditStep* step);
  void Trim();
  void DiscardOpenStep();
  bool FindSpan(const RunRange& range, Span* span);
  // The coverage kind; sameContainerOrdinal gets the ordinal of the
  // container when the newest record already names it, else -1.
  int Coverage(const Span& span, int* sameContainerOrdinal);
  Run* ResolveParent(ChangeRecord* record);
  bool NextRecord(EditStep* step);
  void ApplyRecord();
  ChangeRecord* MoveRecordToInverse(EditStep* from);
  void SwapWithDocument(ChangeRecord* record);
  void FoldIntoOlder(ChangeRecord* record, ChangeRecord* older);
  static bool IsMarkerOnly(const EditStep* step);
  static bool HasNonMarker(const EditStep* step) { return step && !IsMarkerOnly(step); }
  int NewestNonMarkerPosition() const;

  ICorvelRunFactory* factory_;
  EditStepList undo_;
  EditStepList redo_;
  EditStep* openStep_ = nullptr;
  EditStep* source_ = nullptr;
  EditStep* inverse_ = nullptr;
  bool sourceFromUndo_ = true;
  Run* top_ = nullptr;
  int limit_ = 500;
  int droppedCount_ = 0;
  int savePointIndex_ = 0;
  bool savePointValid_ = true;
  bool emptyStepsKeepSavePoint_ = true;
  int holdCount_ = 0;
  int noMergeCount_ = 0;
  int repeatStepCount_ = 0;
  int closingCount_ = 0;
  int depth_ = 0;
  int openOpcode_ = 0;
  RunRange changedRange_;
  RunRange selectionAfter_;
  SavedSelection stepStart_;
  // The open step continues the newest one, whose descriptor was this.
  bool continuedStep_ = false;
  EditDescriptor descriptorBeforeMerge_;
  EditDescriptorArray nested_;
  std::vector<int> nestedNumbers_;
  // Where each nested edit began: the open step's newest record then, and
  // its range for the selection once it is reverted.
  struct NestedStart {
    int depth = 0;
    const ChangeRecord* newest = nullptr;
    SavedSelection range;
  };
  std::vector<NestedStart> nestedStarts_;
  // A nested revert stops at this record.
  bool nestedRevert_ = false;
  const ChangeRecord* revertStop_ = nullptr;
  SavedSelection revertStart_;
  EditStep* freeSteps_ = nullptr;
  ChangeRecord* freeRecords_ = nullptr;
  std::vector<std::unique_ptr<EditStep[]>> stepBlocks_;
  std::vector<std::unique_ptr<ChangeRecord[]>> recordBlocks_;
  const void* markToken_ = nullptr;
  int markIndex_ = 0;
  bool markValid_ = false;
};
