/*
 * Records what an edit is about to change, so that it can be put back later. The outermost
 * BeginStep opens a step or reopens the newest one; SaveRange, called before each change of the
 * tree, clones the children concerned into records; the EndStep that brings the depth back to zero
 * settles those records and pushes the step on the undo list. Calls nested in between share the
 * open step and only add depth, a revert point and a descriptor that may be merged into the outer
 * one. Steps and records come from blocks and return to free lists when released.
 */
#include "engine/model/history/edit_history.h"

#include "engine/model/history/change_span.h"

namespace {

// Batches sized so that one block is about 4 KB.
constexpr int kStepsPerBlock = 46;
// Blocks stay in their vectors once allocated, and a growing vector moves only the pointers to
// them, so addresses of steps and records stay valid.
constexpr int kRecordsPerBlock = 28;

}  // namespace

// Overwrites both links, so the step must not be in another list or on the free list.
void EditStepList::PushFront(EditStep* step) {
  step->prev = nullptr;
  step->next = head;
  if (head) head->prev = step;
  head = step;
  if (!tail) tail = step;
  ++count;
}

// Hands the step to the caller with both links cleared. When the last step leaves, head and tail
// both become null.
EditStep* EditStepList::PopFront() {
  EditStep* step = head;
  if (!step) return nullptr;
  head = step->next;
  if (head)
    head->prev = nullptr;
  else
    tail = nullptr;
  step->next = step->prev = nullptr;
  --count;
  return step;
}

EditStep* EditStepList::PopBack() {
  EditStep* step = tail;
  if (!step) return nullptr;
  tail = step->prev;
  if (tail)
    tail->next = nullptr;
  else
    head = nullptr;
  step->next = step->prev = nullptr;
  --count;
  return step;
}

EditHistory::EditHistory(ICorvelRunFactory* factory) : factory_(factory) {}

// Steps go first, because releasing them moves their records to the free list, and the loop below
// frees the holders of the records it finds there. The factory must outlive the history.
EditHistory::~EditHistory() {
  Clear();
  if (openStep_) ReleaseStep(openStep_);
  for (ChangeRecord* r = freeRecords_; r; r = r->next) {
    // A record that was never taken has no holder yet.
    if (r->holder) factory_->Free(r->holder);
  }
}

// Returns null when no block can be allocated. Only the links and the record list are reset here;
// ReleaseStep has already renewed the descriptor and dropped the object state.
EditStep* EditHistory::TakeStep() {
  if (!freeSteps_) {
    std::unique_ptr<EditStep[]> block(new (std::nothrow) EditStep[kStepsPerBlock]);
    if (!block) return nullptr;
    for (int i = 0; i < kStepsPerBlock; ++i) {
      block[i].next = freeSteps_;
      freeSteps_ = &block[i];
    }
    stepBlocks_.push_back(std::move(block));
  }
  EditStep* step = freeSteps_;
  freeSteps_ = step->next;
  step->next = step->prev = nullptr;
  step->records = nullptr;
  return step;
}

// The step must already be out of its list. A free step stays allocated, so its object state is
// dropped now and not kept until the step is used again.
void EditHistory::ReleaseStep(EditStep* step) {
  while (ChangeRecord* r = step->records) {
    step->records = r->next;
    ReleaseRecord(r);
  }
  step->descriptor.Construct();
  step->selection.objectState.reset();
  step->prev = nullptr;
  step->next = freeSteps_;
  freeSteps_ = step;
}

ChangeRecord* EditHistory::TakeRecord() {
  if (!freeRecords_) {
    std::unique_ptr<ChangeRecord[]> block(new (std::nothrow) ChangeRecord[kRecordsPerBlock]);
    if (!block) return nullptr;
    for (int i = 0; i < kRecordsPerBlock; ++i) {
      block[i].next = freeRecords_;
      freeRecords_ = &block[i];
    }
    recordBlocks_.push_back(std::move(block));
  }
  ChangeRecord* record = freeRecords_;
  // The record leaves the free list only once it has a holder, so a failed creation returns null
  // and loses nothing. A holder from earlier use is empty, as ReleaseRecord frees its children but
  // keeps the holder itself.
  if (!record->holder) {
    record->holder = factory_->CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    if (!record->holder) return nullptr;
  }
  freeRecords_ = record->next;
  record->next = nullptr;
  record->kind = ChangeRecord::kSettled;
  record->cachedParent = nullptr;
  record->before = record->after = record->marker = 0;
  record->parentOrdinal = 0;
  return record;
}

void EditHistory::ReleaseRecord(ChangeRecord* record) {
  PrivateRunTreeScope snapshots;
  factory_->FreeChildren(record->holder);
  record->cachedParent = nullptr;
  record->next = freeRecords_;
  freeRecords_ = record;
}

void EditHistory::FreeStepList(EditStepList& list) {
  while (EditStep* step = list.PopFront()) ReleaseStep(step);
}

// A step without records also counts as marker-only; EndStep drops such a step before asking.
bool EditHistory::IsMarkerOnly(const EditStep* step) {
  for (const ChangeRecord* r = step->records; r; r = r->next) {
    if (!r->marker) return false;
  }
  return true;
}

// ---- recording ----

bool EditHistory::BeginStep(const RunRange& editRange, const EditDescriptor& descriptor, const RunRange& selection,
                            bool keep) {
  // While held, no new step is made: the outermost call takes the newest step back from the undo
  // list and records into it, leaving its descriptor alone. With an empty list it returns false,
  // yet the depth has risen, so EndStep must still be called.
  if (holdCount_ > 0) {
    if (depth_ == 0) {
      top_ = TopRunOf(editRange.start.run);
      openStep_ = undo_.PopFront();
      continuedStep_ = false;
      stepStart_.Save(top_, editRange);
      openOpcode_ = descriptor.GetOpcode();
    }
    ++depth_;
    return openStep_ != nullptr;
  }
  if (openStep_) {
    // With keep set nothing is pushed, so the matching EndStep must get the same value or it would
    // pop the descriptor of another edit.
    AddNestedDescriptor(descriptor, keep);
    ++depth_;
    // Stores the depth after the increment, which EndStep compares before it decrements, and the
    // newest record so far, which marks where this nested edit's own records begin.
    nestedStarts_.push_back({depth_, openStep_->records, {}});
    nestedStarts_.back().range.Save(top_, editRange);
    return true;
  }
  top_ = TopRunOf(editRange.start.run);
  nestedStarts_.clear();
  EditStep* newest = undo_.head;
  bool merge = false;
  if (newest) {
    const EditDescriptor& nd = newest->descriptor;
    // A join-previous descriptor ignores selection and no-merge count; only a sealed step refuses
    // it. Others need the same opcode, an edit exactly at the selection, no raised no-merge count
    // and the consent of CanMergeWith.
    merge = (descriptor.GetOpcode() == kEditOpcodeJoinPrevious && !nd.GetNoMerge()) ||
            (nd.GetOpcode() == descriptor.GetOpcode() && editRange == selection && noMergeCount_ == 0 &&
             nd.CanMergeWith(descriptor));
  }
  if (merge) {
    openStep_ = undo_.PopFront();
    // Copied before merging, since DiscardOpenStep restores it if this edit is abandoned.
    descriptorBeforeMerge_ = openStep_->descriptor;
    continuedStep_ = true;
    openStep_->descriptor.MergeWith(&descriptor);
    ++depth_;
  } else {
    // An edit away from the selection seals the step before it, so later edits of the same kind do
    // not join that one. The positions are normalized as copies; the caller's ranges stay as they
    // are.
    if (newest) {
      RunPos rs = editRange.start, re = editRange.end, ss = selection.start, se = selection.end;
      rs.Normalize(), re.Normalize(), ss.Normalize(), se.Normalize();
      if (!(rs == ss) || !(re == se)) newest->descriptor.SetNoMerge();
    }
    if (!keep) {
      nested_.clear();
      nestedNumbers_.clear();
    }
    EditStep* step = TakeStep();
    // The depth has not risen yet, so an EndStep after this failure finds no open step and just
    // returns 0.
    if (!step) return false;
    continuedStep_ = false;
    step->selection.Save(top_, editRange);
    step->descriptor = descriptor;
    // Removes optional placeholders that got no value, for example turning backspaceKey(%*d) into
    // backspaceKey().
    if (!(descriptor.GetFlags() & kEditFlagKeepOptionalArgs)) step->descriptor.FinishScript();
    openStep_ = step;
    ++depth_;
    stepStart_ = step->selection;
    openOpcode_ = step->descriptor.GetOpcode();
    return true;
  }
  // Read after the merge, which may have changed the opcode. The step keeps the selection of its
  // first edit, while stepStart_ takes the range of this one.
  openOpcode_ = openStep_->descriptor.GetOpcode();
  stepStart_.Save(top_, editRange);
  return true;
}

Run* EditHistory::ResolveParent(ChangeRecord* record) {
  if (!record->cachedParent) record->cachedParent = RunAtOrdinal(top_, record->parentOrdinal);
  return record->cachedParent;
}

bool EditHistory::FindSpan(const RunRange& range, Span* span) {
  ChangeSpan found;
  if (!FindChangeSpan(range, &found)) return false;
  span->container = found.container;
  span->before = found.before;
  span->after = found.after;
  return true;
}

// Compares a span with the newest record that is not redundant. The result is 1 for a new record,
// 2 for one to fold into the older at the end, 3 for a redundant one and 4 when nothing need be
// saved. Spans count children from both ends, so they still fit after the middle has grown or
// shrunk.
int EditHistory::Coverage(const Span& span, int* sameContainerOrdinal) {
  *sameContainerOrdinal = -1;
  ChangeRecord* record = openStep_->records;
  while (record && record->kind == ChangeRecord::kRedundant) record = record->next;
  if (!record || record->marker) return 1;
  Run* q = ResolveParent(record);
  if (!q) return 1;
  // A settled record dates from before this edit began. It is never widened here; a separate
  // record is made, so that abandoning the edit can drop that one and leave the older intact.
  int covered = record->kind == ChangeRecord::kSettled ? 3 : 4;
  if (q != span.container) {
    Run* child = span.container;
    while (child && child->parent != q) child = child->parent;
    if (!child) return 1;
    // The span lies deeper, so the branch leading to it is tested. With 10 children and a record
    // of 2 before and 3 after, branch 4 has 4 before and 5 after and is covered; branch 1 is not.
    int before = RawChildIndex(child);
    int after = RawChildCount(q) - 1 - before;
    return before >= record->before && after >= record->after ? covered : 1;
  }
  *sameContainerOrdinal = record->parentOrdinal;
  PrivateRunTreeScope snapshots;
  int count = RawChildCount(q);
  // Wholly outside the saved span: a record of its own.
  if (count - span.after <= record->before || count - record->after <= span.before) {
    // An empty span can sit inside a record whose live children were all deleted. With 5 children,
    // record and span both at 2 before and 3 after touch like neighbours, yet the insertion point
    // is already covered.
    bool emptyInside =
        span.before + span.after == count && span.before >= record->before && span.after >= record->after;
    if (!emptyInside) return 1;
  }
  int result = covered;
  if (span.before < record->before) {
    if (record->kind == ChangeRecord::kSettled) {
      result = 2;
    } else {
      // Widens the snapshot at the front. Going backwards keeps the order, as each clone goes in
      // ahead of the last: from 5 down to 3, child 4 is added and then child 3.
      for (int i = record->before - 1; i >= span.before; --i) {
        Run* clone = nullptr;
        if (FAILED(factory_->Clone(RawChildAt(q, i), &clone, TRUE))) return 1;
        record->holder->InsertChildAt(clone, nullptr);
      }
      record->before = span.before;
    }
  }
  if (span.after < record->after) {
    if (record->kind == ChangeRecord::kSettled) {
      result = 2;
    } else {
      // The same at the back, going forwards: with 10 children, 4 after in the record and 2 in the
      // span, children 6 and 7 are appended.
      for (int i = count - record->after; i < count - span.after; ++i) {
        Run* clone = nullptr;
        if (FAILED(factory_->Clone(RawChildAt(q, i), &clone, TRUE))) return 1;
        record->holder->AppendChild(clone);
      }
      record->after = span.after;
    }
  }
  return result;
}

// Must run before the tree changes, since it clones the live children. Returns 1 also when an
// earlier record already covers the range, and 0 when there is no open step, no span or no memory.
int EditHistory::SaveRange(const RunRange& range) {
  if (!openStep_) return 0;
  Span span;
  if (!FindSpan(range, &span)) return 0;
  int knownOrdinal = -1;
  int result = Coverage(span, &knownOrdinal);
  if (result == 4) return 1;
  ChangeRecord* record = TakeRecord();
  if (!record) return 0;
  record->kind = result == 1   ? ChangeRecord::kNew
                 : result == 2 ? ChangeRecord::kFoldIntoOlder
                               : ChangeRecord::kRedundant;
  PrivateRunTreeScope snapshots;
  int count = RawChildCount(span.container);
  // With 8 children, 2 before and 3 after, children 2 to 4 are cloned. An empty span clones
  // nothing but still records the place.
  Run* child = RawChildAt(span.container, span.before);
  for (int i = span.before; child && i < count - span.after; ++i, child = child->NextRaw()) {
    Run* clone = nullptr;
    if (FAILED(factory_->Clone(child, &clone, TRUE))) {
      ReleaseRecord(record);
      return 0;
    }
    record->holder->AppendChild(clone);
  }
  // Coverage gives the ordinal when the newest record names the same container, which saves
  // counting it again.
  record->parentOrdinal = knownOrdinal >= 0 ? knownOrdinal : RunOrdinal(top_, span.container);
  record->cachedParent = span.container;
  record->before = span.before;
  record->after = span.after;
  // Only the newest record keeps its cached pointer. Putting a newer record back may replace the
  // run an older pointer names, so the older one is looked up by ordinal again.
  if (openStep_->records) openStep_->records->cachedParent = nullptr;
  record->next = openStep_->records;
  openStep_->records = record;
  return 1;
}

// A marker holds no clones. It keeps an otherwise empty step from being dropped by EndStep,
// without costing the redo list.
void EditHistory::AddMarkerRecord() {
  if (!openStep_) return;
  ChangeRecord* record = TakeRecord();
  if (!record) return;
  record->marker = 1;
  record->next = openStep_->records;
  openStep_->records = record;
}

// Moves into the older record only the clones beyond its ends; for the overlap the older one has
// the earlier state. With older->before 4 and record->before 2, two clones move to the front. A
// negative difference means the older record already reaches further on that side.
void EditHistory::FoldIntoOlder(ChangeRecord* record, ChangeRecord* older) {
  PrivateRunTreeScope snapshots;
  int frontExtra = older->before - record->before;
  std::vector<Run*> front;
  for (int i = 0; i < frontExtra; ++i) front.push_back(record->holder->UnlinkFirstChild());
  for (auto it = front.rbegin(); it != front.rend(); ++it) older->holder->InsertChildAt(*it, nullptr);
  int backExtra = older->after - record->after;
  std::vector<Run*> back;
  for (int i = 0; i < backExtra; ++i) back.push_back(record->holder->UnlinkLastChild());
  for (auto it = back.rbegin(); it != back.rend(); ++it) older->holder->AppendChild(*it);
  if (frontExtra > 0) older->before = record->before;
  if (backExtra > 0) older->after = record->after;
  // The result stays a marker only if both were.
  older->marker = older->marker && record->marker;
}

int EditHistory::EndStep(bool keep) {
  if (!openStep_) {
    if (holdCount_ > 0) {
      if (depth_ > 0 && --depth_ == 0) openOpcode_ = 0;
      return 1;
    }
    return 0;
  }
  // Has to come before the decrement, as the entry stores the depth its BeginStep reached. Levels
  // opened under a hold have no entry, hence the comparison.
  if (!nestedStarts_.empty() && nestedStarts_.back().depth == depth_) nestedStarts_.pop_back();
  --depth_;
  if (depth_ > 0) {
    PopNestedDescriptor(keep);
    return 1;
  }
  EditStep* step = openStep_;
  openStep_ = nullptr;
  openOpcode_ = 0;
  // Walks from the newest record and stops at the first settled one. New records become settled;
  // folding ones give their extra clones to the next older record that is not redundant and are
  // then freed, as redundant ones are.
  ChangeRecord** link = &step->records;
  while (ChangeRecord* r = *link) {
    if (r->kind == ChangeRecord::kSettled) break;
    if (r->kind == ChangeRecord::kNew) {
      r->kind = ChangeRecord::kSettled;
      link = &r->next;
      continue;
    }
    if (r->kind == ChangeRecord::kFoldIntoOlder) {
      ChangeRecord* older = r->next;
      while (older && older->kind == ChangeRecord::kRedundant) older = older->next;
      if (older) FoldIntoOlder(r, older);
    }
    *link = r->next;
    ReleaseRecord(r);
  }
  if (step->records) step->records->cachedParent = nullptr;
  step->descriptor.SetCollectNested(0);
  if (!step->records) {
    ReleaseStep(step);
    return 0;
  }
  // A save point above the count lies in steps about to be lost or changed: with savePointIndex_ 5
  // and 3 steps left, it can no longer be reached. A reopened step is off the list at this moment,
  // so a save point right after it is lost too.
  if (savePointValid_ && savePointIndex_ > undo_.count) savePointValid_ = false;
  if (!IsMarkerOnly(step)) FreeStepList(redo_);
  PushUndo(step);
  return 1;
}

// Needs an open step. Leaves depth_ and openOpcode_ to the caller.
void EditHistory::DiscardOpenStep() {
  nestedStarts_.clear();
  EditStep* step = openStep_;
  openStep_ = nullptr;
  // Drops what this edit recorded. Settled records belong to a step that was reopened, and if any
  // remain that step returns to the undo list.
  while (step->records && step->records->kind != ChangeRecord::kSettled) {
    ChangeRecord* r = step->records;
    step->records = r->next;
    ReleaseRecord(r);
  }
  if (!step->records) {
    ReleaseStep(step);
    return;
  }
  // A continued step goes back as it was: its script must not repeat the
  // abandoned edit.
  if (continuedStep_) step->descriptor = descriptorBeforeMerge_;
  PushUndo(step);
}

void EditHistory::AddNestedDescriptor(const EditDescriptor& descriptor, bool skip) {
  if (skip) return;
  nested_.push_back(descriptor);
  // The step number lets PopNestedDescriptor see whether the undo list has changed in between.
  nestedNumbers_.push_back(StepNumber());
}

void EditHistory::PopNestedDescriptor(bool skip) {
  if (skip || nested_.empty()) return;
  // A copy, because the entry is destroyed by the pop below.
  EditDescriptor entry = nested_.back();
  int number = nestedNumbers_.back();
  nested_.pop_back();
  nestedNumbers_.pop_back();
  // An edit that left the step without content adds no script to the outer one.
  if (number == StepNumber() && !OpenStepHasContent()) return;
  EditDescriptor* target = nullptr;
  if (nested_.empty()) {
    if (!openStep_) return;
    target = &openStep_->descriptor;
  } else {
    target = &nested_.back();
  }
  // An outer edit without a script of its own takes over the first nested descriptor whole, opcode
  // included, and from then on collects: the scripts of later nested edits are merged into it.
  if ((target->GetFlags() & kEditFlagScriptFromNested) && !target->HasScript()) {
    *target = entry;
    target->SetCollectNested(1);
  } else if (target->GetCollectNested() && target->HasScript()) {
    target->MergeWith(&entry);
  }
  // A step undone or redone as a whole runs what its edits need run after
  // them (a picture rewritten by an image edit in a script's step): the
  // first edit's undo script, the last edit's redo script.
  if (target->GetAfterUndoScript().IsEmpty()) target->SetAfterUndoScript(entry.GetAfterUndoScript());
  if (!entry.GetAfterRedoScript().IsEmpty()) target->SetAfterRedoScript(entry.GetAfterRedoScript());
}

// Markers count as content, being settled from the start; redundant records do not.
bool EditHistory::OpenStepHasContent() const {
  if (!openStep_) return false;
  for (const ChangeRecord* r = openStep_->records; r; r = r->next) {
    if (r->kind <= ChangeRecord::kFoldIntoOlder) return true;
  }
  return false;
}
