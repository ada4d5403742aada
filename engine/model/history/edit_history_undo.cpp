/*
 * Replays recorded steps backwards and forwards, takes back an edit that is still open, and keeps
 * the undo list within its limit, its save point and its recording mark. A replay goes Begin, then
 * Next and Apply for each record, then End. Each applied record swaps its saved runs with the live
 * ones and moves to an inverse step, which End puts on the opposite list. A revert uses the same
 * swap but throws the inverse step away. Lists run from the newest step at the head to the oldest
 * at the tail, while positions count from the oldest.
 */
#include "engine/model/history/edit_history.h"

#include "engine/model/history/change_span.h"

namespace {

// From the node before the span to the node after it.
RunRange SpanRange(Run* container, int before, int after) {
  // before and after count the untouched children on each side. With 5 children, before 2 and
  // after 1, the range goes from behind child 1 to ahead of child 4 and covers children 2 and 3.
  int count = RawChildCount(container);
  RunRange range;
  if (before > 0)
    range.start.Set(RawChildAt(container, before - 1), kOffsetAfter);
  else
    range.start.Set(container, kOffsetInsideStart);
  if (after > 0)
    range.end.Set(RawChildAt(container, count - after), kOffsetBefore);
  else
    range.end.Set(container, kOffsetInsideEnd);
  range.type = 2;
  return range;
}

}  // namespace

void EditHistory::PushUndo(EditStep* step) {
  undo_.PushFront(step);
  Trim();
}

void EditHistory::Trim() {
  // While recording nothing goes: the recorded steps make the script, and the
  // steps before the mark wait, out of reach of undo, until recording stops.
  if (markToken_) return;
  for (int n = undo_.count - limit_; n > 0; --n) {
    EditStep* step = undo_.PopBack();
    bool markerOnly = IsMarkerOnly(step);
    ReleaseStep(step);
    ++droppedCount_;
    // The save index counts from the oldest step, so each drop moves it down by one. Below 0 the
    // dropped step came after the save, and the saved state is out of reach unless that step was
    // marker-only and such steps are ignored.
    if (savePointValid_ && --savePointIndex_ < 0) {
      if (markerOnly && emptyStepsKeepSavePoint_)
        savePointIndex_ = 0;
      else
        savePointValid_ = false;
    }
  }
}

void EditHistory::SetLimit(int limit) {
  if (limit < 2) return;
  bool lower = limit < limit_;
  limit_ = limit;
  // While a recording mark is set, Trim does nothing; the new limit then takes effect when the
  // mark is lifted.
  if (lower) Trim();
}

void EditHistory::Clear() {
  FreeStepList(undo_);
  FreeStepList(redo_);
}

void EditHistory::MarkSavePoint() {
  savePointIndex_ = undo_.count;
  savePointValid_ = true;
}

bool EditHistory::IsAtSavePoint() const {
  if (!savePointValid_) return false;
  if (!emptyStepsKeepSavePoint_) return savePointIndex_ == undo_.count;
  // Undone past the save: the saved steps now lead the redo list, and the
  // page is as saved only if every one of them is marker-only.
  if (savePointIndex_ > undo_.count) {
    // Saved at 3 with 1 step left means 2 were undone past the save. They are the first 2 on the
    // redo list, and if the list ends sooner the result is false.
    int undone = savePointIndex_ - undo_.count;
    for (const EditStep* step = redo_.head; step && undone > 0; step = step->next, --undone) {
      if (!IsMarkerOnly(step)) return false;
    }
    return undone == 0;
  }
  // Positions count from the oldest step; marker-only steps do not count.
  int position = 0;
  int savedNormalized = 0;
  int currentNormalized = 0;
  for (const EditStep* step = undo_.tail; step; step = step->prev) {
    ++position;
    if (IsMarkerOnly(step)) continue;
    if (position <= savePointIndex_) ++savedNormalized;
    ++currentNormalized;
  }
  // Saved at 2 and followed by one marker-only step, two real edits give 2 and 2, which is still
  // as saved. One more real edit makes it 2 and 3.
  return savedNormalized == currentNormalized;
}

void EditHistory::SetRecordingMark(const void* token) {
  markToken_ = token;
  if (token) {
    markIndex_ = undo_.count;
    markValid_ = true;
  } else {
    markValid_ = false;
    Trim();
  }
}

void EditHistory::GetRecordedScript(CString* out) const {
  out->Empty();
  if (!markToken_ || !markValid_) return;
  int position = 0;
  for (const EditStep* step = undo_.tail; step; step = step->prev) {
    if (++position <= markIndex_) continue;
    *out += step->descriptor.GetScriptText();
    *out += u"\n";
  }
}

// Returns a position counted from 1 at the oldest step, or 0 if no step has a change. With three
// steps and a marker-only newest one the answer is 2.
int EditHistory::NewestNonMarkerPosition() const {
  int position = undo_.count;
  for (const EditStep* step = undo_.head; step; step = step->next, --position) {
    if (HasNonMarker(step)) return position;
  }
  return 0;
}

bool EditHistory::CanUndo(bool strict) const {
  if (!strict) return undo_.count > 0;
  int position = NewestNonMarkerPosition();
  if (position == 0) return false;
  return !markToken_ || position > markIndex_;
}

bool EditHistory::CanRedo(bool strict) const {
  if (!strict) return redo_.count > 0;
  for (const EditStep* step = redo_.head; step; step = step->next) {
    if (HasNonMarker(step)) return true;
  }
  return false;
}

int EditHistory::BeginUndo(const RunRange& selection) {
  // A recording mark keeps the steps before it.
  if (markToken_ && undo_.count <= markIndex_) return 0;
  EditStep* source = undo_.PopFront();
  if (!source) return 0;
  // Set before BeginReplay copies the descriptor, so that the step going to the redo list carries
  // the flag too.
  source->descriptor.SetWasUndone();
  if (BeginReplay(source, selection, true)) return 1;
  PushUndo(source);
  return 0;
}

int EditHistory::BeginRedo(const RunRange& selection) {
  EditStep* source = redo_.PopFront();
  if (!source) return 0;
  if (BeginReplay(source, selection, false)) return 1;
  redo_.PushFront(source);
  return 0;
}

// Pairs the step taken off a list with the inverse step that will record
// the replay; false, nothing changed, when no step can be had.
bool EditHistory::BeginReplay(EditStep* source, const RunRange& selection, bool fromUndo) {
  openOpcode_ = source->descriptor.GetOpcode();
  EditStep* inverse = TakeStep();
  if (!inverse) return false;
  top_ = TopRunOf(selection.start.run);
  // Saved before the first swap, while the runs the selection names are still in the tree;
  // replaying the inverse step later returns to this selection.
  inverse->selection.Save(top_, selection);
  inverse->descriptor = source->descriptor;
  source_ = source;
  inverse_ = inverse;
  sourceFromUndo_ = fromUndo;
  return true;
}

// Only looks at the head record and works out the range it will change. The record stays there
// until it is applied, so a loop that does not apply it would not end.
bool EditHistory::NextRecord(EditStep* step) {
  if (!step || !step->records) return false;
  ChangeRecord* record = step->records;
  if (record->marker) {
    changedRange_ = RunRange();
    return true;
  }
  Run* container = ResolveParent(record);
  changedRange_ = container ? SpanRange(container, record->before, record->after) : RunRange();
  return true;
}

void EditHistory::SwapWithDocument(ChangeRecord* record) {
  Run* container = ResolveParent(record);
  if (!container) return;
  // Counted once, before children are unlinked. With 5 children, before 2 and after 1, the loop
  // runs twice and takes children 2 and 3. Each unlink brings the next child to the same place, so
  // it reads the one behind the untouched part every time.
  int count = RawChildCount(container);
  // The live runs wait here because the holder must give up its saved runs before it can take
  // them. Afterwards before and after still frame the span, so the same record can be swapped
  // back.
  Run* scratch = factory_->CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  Run* before = record->before > 0 ? RawChildAt(container, record->before - 1) : nullptr;
  for (int i = record->before; i < count - record->after; ++i) {
    Run* child = before ? before->NextRaw() : container->FirstChildRaw();
    child->Unlink();
    if (scratch)
      scratch->AppendChild(child);
    else
      factory_->Free(child);
  }
  Run* after = before;
  while (Run* saved = record->holder->UnlinkFirstChild()) {
    container->InsertChildAfter(saved, after);
    after = saved;
  }
  if (scratch) {
    while (Run* live = scratch->UnlinkFirstChild()) record->holder->AppendChild(live);
    factory_->Free(scratch);
  }
}

ChangeRecord* EditHistory::MoveRecordToInverse(EditStep* from) {
  ChangeRecord* record = from->records;
  from->records = record->next;
  if (!record->marker) SwapWithDocument(record);
  // Only the record just moved may keep its cached parent. A later swap can take that parent out
  // of the tree, so the earlier head must look its parent up again.
  if (inverse_->records) inverse_->records->cachedParent = nullptr;
  // Adding at the front reverses the order: records undone 3, 2, 1 are redone 1, 2, 3.
  record->next = inverse_->records;
  inverse_->records = record;
  return record;
}

void EditHistory::ApplyRecord() {
  if (!source_ || !source_->records) return;
  ChangeRecord* record = MoveRecordToInverse(source_);
  Run* container = record->marker ? nullptr : ResolveParent(record);
  // While records remain, the selection is the span just changed. After the last one it is the
  // selection saved with the step, resolved against the tree as it is now.
  if (container && source_->records)
    selectionAfter_ = SpanRange(container, record->before, record->after);
  else
    selectionAfter_ = source_->selection.Resolve(top_);
}

int EditHistory::BeginRevert() {
  if (!openStep_ || depth_ != 1) return 0;
  depth_ = 0;
  if (!openStep_->records) {
    DiscardOpenStep();
    return 0;
  }
  openOpcode_ = kEditOpcodeRevert;
  // Only collects the records that are put back; EndRevert releases it, so a reverted edit cannot
  // be redone.
  inverse_ = TakeStep();
  if (!inverse_) {
    DiscardOpenStep();
    openOpcode_ = 0;
    return 0;
  }
  inverse_->selection = SavedSelection();
  inverse_->descriptor.ConstructWithOpcode(kEditOpcodeRevert);
  return 1;
}

int EditHistory::BeginNestedRevert() {
  if (!openStep_ || depth_ < 2 || inverse_ || source_) return 0;
  // Records are newest first, so those ahead of this one belong to the nested edit. If no start
  // was noted for this depth, the stop is the head itself and there is nothing to put back.
  revertStop_ = openStep_->records;
  if (!nestedStarts_.empty() && nestedStarts_.back().depth == depth_) {
    revertStop_ = nestedStarts_.back().newest;
    revertStart_ = nestedStarts_.back().range;
    nestedStarts_.pop_back();
  }
  --depth_;
  nestedRevert_ = true;
  // The refused edit's descriptor is not folded into the outer step.
  if (!nested_.empty()) {
    nested_.pop_back();
    nestedNumbers_.pop_back();
  }
  if (openStep_->records == revertStop_) return 0;
  inverse_ = TakeStep();
  if (!inverse_) {
    nestedRevert_ = false;
    return 0;
  }
  inverse_->descriptor.ConstructWithOpcode(kEditOpcodeRevert);
  return 1;
}

void EditHistory::EndNestedRevert() {
  // Accepts a null inverse step, so a call after BeginNestedRevert returned 0 still clears the
  // stop and the flag.
  if (inverse_) ReleaseStep(inverse_);
  inverse_ = nullptr;
  revertStop_ = nullptr;
  nestedRevert_ = false;
}

bool EditHistory::NextRevertRecord() {
  // Stops at the end of the records, at the outer step's own records in a nested revert, or at a
  // settled record. The last keeps the earlier typing of a step that was continued.
  if (!openStep_ || !inverse_ || !openStep_->records || (nestedRevert_ && openStep_->records == revertStop_) ||
      openStep_->records->kind == ChangeRecord::kSettled) {
    return false;
  }
  return NextRecord(openStep_);
}

void EditHistory::ApplyRevertRecord() {
  if (!NextRevertRecord()) return;
  ChangeRecord* record = MoveRecordToInverse(openStep_);
  Run* container = record->marker ? nullptr : ResolveParent(record);
  ChangeRecord* next = openStep_->records;
  // The last record of a nested revert returns to where the nested edit began, and the last of a
  // whole revert to where the step began. In between, the changed span is used.
  if (nestedRevert_ && (next == revertStop_ || !container))
    selectionAfter_ = revertStart_.Resolve(top_);
  else if (!next || next->kind == ChangeRecord::kSettled || !container)
    selectionAfter_ = stepStart_.Resolve(top_);
  else
    selectionAfter_ = SpanRange(container, record->before, record->after);
}

void EditHistory::EndRevert() {
  if (!inverse_) return;
  ReleaseStep(inverse_);
  inverse_ = nullptr;
  if (openStep_) DiscardOpenStep();
  openOpcode_ = 0;
}

bool EditHistory::DropRolledBackStep() {
  // Refused during a replay, when the undone step is not on the redo list yet and the head would
  // be another step.
  if (source_ || !redo_.head) return false;
  ReleaseStep(redo_.PopFront());
  return true;
}

void EditHistory::EndUndo() {
  if (!source_) return;
  ReleaseStep(source_);
  source_ = nullptr;
  // A step that received no records would undo nothing, so it is released and not listed.
  if (inverse_->records) {
    inverse_->records->cachedParent = nullptr;
    redo_.PushFront(inverse_);
  } else {
    ReleaseStep(inverse_);
  }
  inverse_ = nullptr;
  openOpcode_ = 0;
}

void EditHistory::EndRedo() {
  if (!source_) return;
  ReleaseStep(source_);
  source_ = nullptr;
  if (inverse_->records) {
    inverse_->records->cachedParent = nullptr;
    // Goes through PushUndo, so a redo also keeps to the limit.
    PushUndo(inverse_);
  } else {
    ReleaseStep(inverse_);
  }
  inverse_ = nullptr;
  openOpcode_ = 0;
}

// ---- queries ----

int EditHistory::GetUndoDescriptor(EditDescriptor* out) const {
  // Marker-only steps are passed over, so the label belongs to the newest step with a change. With
  // none, out is left as it was.
  for (const EditStep* step = undo_.head; step; step = step->next) {
    if (HasNonMarker(step)) {
      *out = step->descriptor;
      return 1;
    }
  }
  return 0;
}

int EditHistory::GetRedoDescriptor(EditDescriptor* out) const {
  for (const EditStep* step = redo_.head; step; step = step->next) {
    if (HasNonMarker(step)) {
      *out = step->descriptor;
      return 1;
    }
  }
  return 0;
}

const EditDescriptor* EditHistory::GetNewestStepDescriptor() const {
  // Points into the listed step, so it is valid only while that step lives. Marker-only steps
  // count here, unlike in GetUndoDescriptor.
  return undo_.head ? &undo_.head->descriptor : nullptr;
}

const EditDescriptor* EditHistory::GetOpenStepDescriptor() const {
  return openStep_ ? &openStep_->descriptor : nullptr;
}

const EditDescriptor* EditHistory::GetActiveStepDescriptor() const { return source_ ? &source_->descriptor : nullptr; }

bool EditHistory::NewestUndoIsMarkerOnly() const { return undo_.head && IsMarkerOnly(undo_.head); }

bool EditHistory::NewestRedoIsMarkerOnly() const { return redo_.head && IsMarkerOnly(redo_.head); }
