// RemoveRangeContext: deletes a range the way the delete and backspace keys
// and the replacement of a selection do. What the range covers goes;
// containers it covered whole go with it; a range that began in one
// paragraph-like block and ended in another pulls the rest of the second
// block up into the first; lists left empty are removed. Two walks: one
// deleting, one moving the tail of the end block to the join point.
#pragma once

#include "engine/edit/contexts/edit_context.h"
#include "engine/model/positions/run_stack.h"

class RemoveRangeContext : public DocEditContext {
 public:
  // result equal to range collapses the result to the point of deletion;
  // another result range is kept on its content. With extend the range
  // first widens over the locked objects it touches. removedList, when
  // given, receives an emptied start list unlinked instead of freed.
  RemoveRangeContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                     CorvelRunManager* runManager, const RunRange& range, const RunRange& result, CorvelDoc* doc,
                     bool extend, Run** removedList);
  ~RemoveRangeContext() override;

  // S_OK when anything was deleted or moved, else E_FAIL (nothing changed).
  // A walk that failed part-way is reported as E_FAIL even though what it
  // already removed stays removed: the caller must not take it for a whole
  // deletion (an edit bracket then rolls it back).
  HRESULT Apply() override;
  // The affected range and the text runs just outside it: a removal that
  // ends beside blank text may merge that text with what it leaves.
  HRESULT GetAffectedRange(RunRange* range) override;

  int OnEmptyRange() override;
  bool CanPlace(Run* run) override;
  int OnRefused(Run* run, int leaving) override;
  int PlaceText(Run* run) override { return PlaceLeaf(run); }
  int PlaceDirective(Run* run) override { return PlaceLeaf(run); }
  int PlaceEmptyElement(Run* run) override { return PlaceLeaf(run); }
  int PlaceVerbatim(Run* run) override { return PlaceLeaf(run); }
  int PlaceObject(Run* run) override { return PlaceLeaf(run); }
  int EnterContainer(Run* run) override;
  int LeaveContainer(Run* run) override;

  Run* StartBlock() const { return startBlock_; }
  Run* EndBlock() const { return endBlock_; }
  bool Changed() const { return changed_; }

 private:
  // With the extend flag: over the document's select-all toggle groups and
  // its locked objects, until neither widens the range further.
  void WidenOverGroupsAndLockedObjects(CorvelDoc* doc);
  // The walk takes an object or library item the range starts inside and
  // leaves whole: the range starts before it, so that the edit's snapshot
  // holds it and the text its removal joins to what followed it.
  void StartBeforeObjectTakenWhole();
  void ComputeAffectedRange(CorvelDoc* doc);
  RunPos AffectedStartAcrossBlocks() const;
  RunPos AffectedEndAcrossBlocks() const;
  void WidenOverLists();
  int PlaceLeaf(Run* run);
  void DeletingLeave(Run* run);
  void MovingLeave(Run* run);
  // Result-range ends left on an emptied container move after it.
  void MoveResultOffEmptied(Run* run);
  bool Join();
  void RemoveEmptiedLists();
  void RemoveList(Run* list, bool handBack);
  void CollapseResult(const RunPos& at);

  Run* startBlock_ = nullptr;
  Run* endBlock_ = nullptr;
  Run* startList_ = nullptr;
  Run* endList_ = nullptr;
  bool deleting_ = false;
  bool changed_ = false;
  bool failed_ = false;
  bool collapseResult_ = false;
  int rangeType_ = 0;
  RunStack entered_;
  Run** removedList_;
};
