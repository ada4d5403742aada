// The edit brackets of a page document: every change of the run tree runs
// between BeginEdit and EndEdit, and only the outermost edit records a
// history step and runs the listeners' end pass.
#include <algorithm>

#include "engine/document/corvel_doc.h"
#include "engine/model/edit_opcode_table.h"
#include "foundation/string_tables.h"
#include "platform/win/message_box.h"

namespace {

// Moves on once per outermost edit, over all documents. Nested edits and edits that ResumeEdits
// reopens leave it as it is.
unsigned editSerial = 0;

constexpr int kOpcodeNewBlock = 13;

}  // namespace

unsigned CorvelDoc::GetEditSerial() { return editSerial; }

// A null guard is replaced by NoLockedRegions, so regions_ can be called without a null check. The
// rebuild gives the new guard the tree as it stands now.
void CorvelDoc::SetRegionGuard(std::unique_ptr<DocRegionGuard> guard) {
  regions_ = guard ? std::move(guard) : std::make_unique<NoLockedRegions>();
  regions_->Rebuild(root_);
}

// A collapsed range: both ends sit at the start inside the body, or inside the root while no body
// is cached.
RunRange CorvelDoc::BodyCaret() const {
  Run* at = body_ ? body_ : root_;
  RunRange caret;
  caret.Set(at, kOffsetInsideStart, at, kOffsetInsideStart, 2);
  return caret;
}

RunRange CorvelDoc::WholeRoot() const {
  RunRange all;
  all.Set(root_, kOffsetInsideStart, root_, kOffsetInsideEnd, 2);
  return all;
}

// A kept selection of type 0 counts as none, and the caret in the body stands in for it.
void CorvelDoc::GetSelection(RunRange* range) {
  if (range) *range = keptSelection_.type ? keptSelection_ : BodyCaret();
}

HRESULT CorvelDoc::BeginEdit(const RunRange& range, const EditDescriptor& descriptor) {
  skipLockedChecks_ = false;
  return BeginEditCore(range, descriptor, false);
}

// Opens one level. merge is true only when ResumeEdits reopens suspended edits; the serial and
// historyPosition_ then stay as they were.
HRESULT CorvelDoc::BeginEditCore(const RunRange& range, const EditDescriptor& descriptor, bool merge) {
  // The stack keeps the opcode of the level outside this one. With 122 opened and then 13 inside
  // it, the stack holds 0 and 122 while innerOpcode_ is 13; ending the levels brings back 122,
  // then 0.
  opcodeStack_.push_back(innerOpcode_);
  innerOpcode_ = descriptor.GetOpcode();
  layerRefreshRequested_ = false;
  // A nested level only adds to the history. The listeners are not told, and outerOpcode_ keeps
  // the opcode of the outermost edit, which later picks the locked region message.
  if (++editDepth_ > 1) {
    phase_ = kPhaseEditBegun;
    history_.BeginStep(range.type ? range : keptSelection_, descriptor, keptSelection_, merge);
    return S_OK;
  }
  if (!merge) {
    historyPosition_ = history_.StepNumber();
    ++editSerial;
  }
  // The range given wins, then the kept selection, then the caret in the body, so the history and
  // the listeners get a usable range even for an empty argument.
  const RunRange editRange = range.type ? range : keptSelection_.type ? keptSelection_ : BodyCaret();
  outerOpcode_ = descriptor.GetOpcode();
  phase_ = kPhaseEditBegun;
  const RunRange before = keptSelection_.type ? keptSelection_ : BodyCaret();
  history_.BeginStep(editRange, descriptor, before, merge);
  NotifyEditBegin(editRange, descriptor);
  return S_OK;
}

void CorvelDoc::NotifyEditBegin(const RunRange& range, const EditDescriptor& descriptor) {
  lockedChanges_ = LockedChangeFlags();
  // The pending mark is taken off each node before its call, so a refresh deferred in an earlier
  // edit does not carry over into this one.
  listeners_.ForEach(kListenerCalling, [&](EditListenerNode& node) {
    node.state &= ~kListenerRefreshPending;
    node.listener->OnEditBegin(range, &descriptor);
  });
}

// Has to run before the tree is touched: the snapshot and OnRangeWillChange both describe the
// range as it still is. The kept selection is dropped because the change may free the runs it
// points to; CommitRangeEdit sets a new one.
HRESULT CorvelDoc::BeginRangeEdit(const RunRange& range) {
  phase_ = kPhaseRangeEditBegun;
  // Operations that change nothing an undo must restore take no snapshot.
  if (!(GetEditOpcodeFlags(innerOpcode_) & kEditFlagNoDocumentChange)) history_.SaveRange(range);
  NotifyRangeChanged(range, innerOpcode_, false);
  keptSelection_ = RunRange();
  return S_OK;
}

// For a change already made: the listeners get OnRangeChanged instead of OnRangeWillChange. An
// empty range stands for the whole root, and the range is saved whatever flags the opcode has.
HRESULT CorvelDoc::MarkRangeChanged(const RunRange& range) {
  phase_ = kPhaseRangeChanged;
  const RunRange changed = range.type ? range : WholeRoot();
  history_.SaveRange(changed);
  NotifyRangeChanged(changed, innerOpcode_, true);
  keptSelection_ = RunRange();
  return S_OK;
}

void CorvelDoc::NotifyRangeChanged(const RunRange& range, int opcode, bool after) {
  if (regions_->HasLockedRegions()) regions_->NoteRangeChange(range, opcode, outerOpcode_);
  lastChange_ = range;
  listeners_.ForEach(kListenerCalling, [&](EditListenerNode& node) {
    const int answer =
        after ? node.listener->OnRangeChanged(range, opcode) : node.listener->OnRangeWillChange(range, opcode);
    // A listener that wants to do its work later is marked on its own node; refreshPending_ spares
    // the end of the edit a walk when nobody asked.
    if (answer == kEditListenerDeferRefresh) {
      node.state |= kListenerRefreshPending;
      refreshPending_ = true;
    }
  });
}

// The answer of CommitSelection is not passed on. A locked change stays noted in lockedChanges_
// until the outermost EndEdit acts on it.
HRESULT CorvelDoc::CommitRangeEdit(const RunRange& newSelection, int, int) {
  phase_ = kPhaseRangeCommitted;
  CommitSelection(newSelection);
  return S_OK;
}

int CorvelDoc::CommitSelection(const RunRange& range) {
  // Checks are skipped only while RollBackEdit commits the restored selection, so that taking back
  // a locked change is not itself counted as one.
  if (!skipLockedChecks_) regions_->CheckChanges(range, &lockedChanges_);
  if (regions_->HasLockedRegions()) regions_->Rebuild(root_);
  RunRange selection = range;
  // The selection is kept out of locked regions, except while a deferred update is open. A range
  // that ends up with type 0 becomes the caret in the body.
  if (selection.type && deferredUpdates_ == 0 && regions_->HasLockedRegions()) {
    if (LockedRegionSet* locked = regions_->Regions()) locked->ClipRangeToEditable(&selection, 0, 0, 0, 0);
  }
  keptSelection_ = selection.type ? selection : BodyCaret();
  listeners_.ForEach(kListenerCalling,
                     [&](EditListenerNode& node) { node.listener->OnSelectionCommitted(keptSelection_); });
  return lockedChanges_.regionChanged ? 1 : 0;
}

void CorvelDoc::RunDeferredListenerRefreshes() {
  // The flag is cleared before the pass and the node's mark before its call. A listener that
  // changes a range during its refresh can thus defer again, and the loop makes another pass for
  // it.
  while (refreshPending_) {
    refreshPending_ = false;
    phase_ = kPhaseDeferredRefreshes;
    listeners_.ForEach(kListenerDeferredCall, [](EditListenerNode& node) {
      if (!(node.state & kListenerRefreshPending)) return;
      node.state &= ~kListenerRefreshPending;
      node.listener->OnDeferredRefresh();
    });
  }
}

void CorvelDoc::NotifyEditEnd() {
  listeners_.ForEach(kListenerCalling | kListenerEndPass, [](EditListenerNode& node) { node.listener->OnEditEnd(); });
  listeners_.FreeRemoved();
}

HRESULT CorvelDoc::EndEditCore(bool keepOpenStep) {
  if (editDepth_ <= 0) return E_FAIL;
  // Only the outermost level rolls back, and only with no history hold and no edit group open. The
  // caller still gets S_OK from the rollback; WasRolledBack tells the two endings apart.
  if (editDepth_ == 1 && historyHolds_ == 0 && editGroups_ == 0 && lockedChanges_.regionChanged) {
    // Copied first because RollBackEdit sets outerOpcode_ to 0, and the message depends on it.
    const int opcode = outerOpcode_;
    const HRESULT result = RollBackEdit();
    ShowLockedEditMessage(opcode);
    return result;
  }
  phase_ = kPhaseEditEnding;
  innerOpcode_ = opcodeStack_.back();
  opcodeStack_.pop_back();
  if (--editDepth_ > 0) {
    history_.EndStep(keepOpenStep);
    return S_OK;
  }
  // Deferred refreshes and the layer refresh run while the history step is still open; the end
  // pass comes after it is closed.
  RunDeferredListenerRefreshes();
  if (layerRefreshRequested_) {
    layerRefreshRequested_ = false;
    // The raised depth makes a RefreshLayerTags call from inside OnRefresh only note its request
    // instead of starting a second refresh within the first.
    ++editDepth_;
    CarryOutLayerRefresh(layerRefreshArgument_, layerRefreshValue_);
    --editDepth_;
  }
  phase_ = kPhaseFinishing;
  history_.EndStep(keepOpenStep);
  NotifyEditEnd();
  outerOpcode_ = 0;
  phase_ = kPhaseIdle;
  rolledBack_ = false;
  return S_OK;
}

// On a nested level this only closes that level and returns S_OK; nothing is undone until the
// outermost level is rolled back.
HRESULT CorvelDoc::RollBackEdit() {
  if (editDepth_ <= 0) return E_FAIL;
  phase_ = kPhaseRollingBack;
  innerOpcode_ = opcodeStack_.back();
  opcodeStack_.pop_back();
  // Without a snapshot there is nothing to undo, and undoing would take the
  // step before this edit.
  const bool hasChanges = history_.OpenStepHasContent();
  history_.EndStep(false);
  if (--editDepth_ > 0) return S_OK;

  // The step just closed holds the edit's changes; undoing it restores the
  // tree as it was when the edit began.
  RunRange selection;
  GetSelection(&selection);
  if (hasChanges && history_.BeginUndo(selection)) {
    while (history_.NextUndoRecord()) history_.ApplyUndoRecord();
    const RunRange changed = history_.ChangedRange();
    const RunRange after = history_.SelectionAfter();
    history_.EndUndo();
    // The undo may have replaced the runs the cache points to, so the cache is emptied and found
    // again from the tree. Mode 2 leaves the encoding alone.
    ClearStructureCache();
    RebuildStructureCache(2);
    NotifyRangeChanged(changed.type ? changed : WholeRoot(), kEditOpcodeRevert, true);
    SetModifiedFlag(TRUE);
    phase_ = kPhaseRangeCommitted;
    keptSelection_ = RunRange();
    skipLockedChecks_ = true;
    CommitSelection(after.type ? after : BodyCaret());
    skipLockedChecks_ = false;
  }
  RunDeferredListenerRefreshes();
  phase_ = kPhaseFinishing;
  regions_->Rebuild(root_);
  NotifyEditEnd();
  outerOpcode_ = 0;
  phase_ = kPhaseIdle;
  lockedChanges_ = LockedChangeFlags();
  rolledBack_ = true;
  return S_OK;
}

void CorvelDoc::ShowLockedEditMessage(int opcode) {
  CString text;
  GetLocalizedString(text, u"template editing/lockedRegionChanged");
  if (opcode == kOpcodeNewBlock) {
    CString second;
    GetLocalizedString(second, u"template editing/lockedEditNewline");
    text += u" ";
    text += second;
  }
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Opens no edit of its own, so the caller brackets it with BeginEdit and EndEdit. Once Prepare
// succeeds, the range is committed even when Apply fails, which gives the document a selection
// again; the caller gets the failure.
HRESULT CorvelDoc::PerformEdit(ICorvelDocEditOp* operation) {
  if (!operation) return E_INVALIDARG;
  const HRESULT prepared = operation->Prepare();
  if (prepared < 0) return prepared;
  RunRange range;
  operation->GetRange(&range);
  BeginRangeEdit(range);
  const HRESULT result = operation->Apply();
  SetModifiedFlag(TRUE);
  RunRange after;
  operation->GetResultRange(&after);
  if (!after.start.run || !after.end.run) after = BodyCaret();
  CommitRangeEdit(after, 1, 0);
  return result;
}

// Closes all open levels and puts a checkpoint in front of the older ones. The document owns it:
// the pointer returned stays good until ResumeEdits reopens it or drops all checkpoints.
EditCheckpoint* CorvelDoc::SuspendEdits() {
  auto checkpoint = std::make_unique<EditCheckpoint>();
  if (const EditDescriptor* open = GetRecordingDescriptor())
    checkpoint->descriptor = std::make_unique<EditDescriptor>(*open);
  checkpoint->serial = editSerial;
  checkpoint->historyPosition = history_.StepNumber();
  checkpoint->stepHadContent = history_.OpenStepHasContent();
  checkpoint->depth = editDepth_;
  checkpoints_.insert(checkpoints_.begin(), std::move(checkpoint));
  // These facts had to be taken before this loop, which brings the depth to 0 and closes the
  // history step.
  while (editDepth_ > 0 && EndEditCore(true) == S_OK) {
  }
  return checkpoints_.front().get();
}

void CorvelDoc::ClearCheckpoints() { checkpoints_.clear(); }

HRESULT CorvelDoc::ResumeEdits(EditCheckpoint* checkpoint) {
  RunRange selection;
  GetSelection(&selection);
  auto openFresh = [&] {
    ClearCheckpoints();
    return BeginEditCore(selection, EditDescriptor(kEditOpcodeCompound), false);
  };
  // Null drops all checkpoints and opens one compound edit. A non-null pointer with no checkpoints
  // kept reopens nothing and still gives S_OK.
  if (!checkpoint) return openFresh();
  if (checkpoints_.empty()) return S_OK;
  // Checkpoints are known by identity: one that is not ours is never read.
  if (checkpoint != checkpoints_.front().get()) {
    const bool known = std::any_of(checkpoints_.begin(), checkpoints_.end(),
                                   [&](const auto& kept) { return kept.get() == checkpoint; });
    return known ? S_OK : openFresh();
  }
  // When the history is at the same step number as at the suspension and that step had content,
  // the edits reopen with the join opcode. Otherwise they take the saved descriptor, or a compound
  // one if none was recording.
  const bool joinPrevious = history_.StepNumber() == checkpoint->historyPosition && checkpoint->stepHadContent;
  const EditDescriptor descriptor = joinPrevious || !checkpoint->descriptor
                                        ? EditDescriptor(joinPrevious ? kEditOpcodeJoinPrevious : kEditOpcodeCompound)
                                        : *checkpoint->descriptor;
  // Depth and descriptor are copied out because the erase below frees the checkpoint.
  const int depth = checkpoint->depth;
  checkpoints_.erase(checkpoints_.begin());
  HRESULT result = S_OK;
  for (int i = 0; i < depth; ++i) {
    // A checkpoint of depth 2 makes two calls; the first tells the listeners of a begin, the
    // second only nests. Depth 0 opens nothing.
    result = BeginEditCore(selection, descriptor, true);
    if (result != S_OK) break;
  }
  return result;
}

int CorvelDoc::LockRebuild() {
  // Only the first lock, 0 to 1, and the last unlock, 1 to 0, rebuild the guard; locks nested
  // between them just count.
  if (rebuildLocks_++ == 0 && regions_->HasLockedRegions()) regions_->Rebuild(root_);
  return 0;
}

int CorvelDoc::UnlockRebuild() {
  if (rebuildLocks_-- == 1 && regions_->HasLockedRegions()) regions_->Rebuild(root_);
  return 0;
}

// Outside an edit this opens a history step directly, without raising the depth or telling the
// listeners. EndHistoryStep is its counterpart and closes that step.
HRESULT CorvelDoc::RecordEdit(const RunRange& range, const EditDescriptor& descriptor) {
  if (editDepth_ > 0) {
    history_.AddNestedDescriptor(descriptor, false);
    return S_OK;
  }
  const RunRange selection = keptSelection_.type ? keptSelection_ : BodyCaret();
  return history_.BeginStep(range.type ? range : selection, descriptor, selection, false) ? S_OK : E_FAIL;
}

HRESULT CorvelDoc::AddHistoryMarker() {
  history_.AddMarkerRecord();
  return S_OK;
}

HRESULT CorvelDoc::EndHistoryStep() {
  if (editDepth_ > 0) {
    history_.PopNestedDescriptor(false);
    return S_OK;
  }
  return history_.EndStep(false) ? S_OK : E_FAIL;
}

HRESULT CorvelDoc::RefreshLayerTags(int argument, int value) {
  if (editDepth_ > 0) {
    // One request is kept, and the latest wins: (1, 2) followed by (3, 4) in the same edit gives a
    // single refresh with 3 and 4.
    layerRefreshRequested_ = true;
    layerRefreshArgument_ = argument;
    layerRefreshValue_ = value;
    return S_OK;
  }
  CarryOutLayerRefresh(argument, value);
  return S_OK;
}

void CorvelDoc::CarryOutLayerRefresh(int argument, int value) {
  // Positioned layers are re-evaluated by the layout code once it follows
  // the document; the modified flag survives the refresh either way.
  const BOOL wasModified = IsModified();
  HoldHistory();
  ReleaseHistory();
  SetModifiedFlag(wasModified);
  listeners_.ForEach(kListenerCalling, [&](EditListenerNode& node) { node.listener->OnRefresh(argument, value); });
}

// Works beside the normal brackets: the depth, the serial and the history are left alone, and only
// the listeners, the guard and the phase take part.
void CorvelDoc::BeginWholeDocumentEdit(const EditDescriptor& descriptor) {
  constexpr int kWholeDocumentOpcode = 26;
  outerOpcode_ = kWholeDocumentOpcode;
  phase_ = kPhaseEditBegun;
  RunRange selection;
  GetSelection(&selection);
  NotifyEditBegin(selection, descriptor);
  phase_ = kPhaseRangeChanged;
  NotifyRangeChanged(WholeRoot(), kWholeDocumentOpcode, true);
}

void CorvelDoc::EndWholeDocumentEdit(bool opened) {
  if (!opened) return;
  phase_ = kPhaseRangeCommitted;
  // A selection kept from before the load may point into the old content, so it is dropped before
  // the caret in the new body is committed.
  keptSelection_ = RunRange();
  CommitSelection(BodyCaret());
  phase_ = kPhaseFinishing;
  RunDeferredListenerRefreshes();
  NotifyEditEnd();
  outerOpcode_ = 0;
  phase_ = kPhaseIdle;
}
