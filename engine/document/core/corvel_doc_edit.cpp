// The edit brackets of a page document: every change of the run tree runs
// between BeginEdit and EndEdit, and only the outermost edit records a
// history step and runs the listeners' end pass.
#include <algorithm>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/matching/style_tree_walk.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/formatting/reformat_source.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/history/whitespace_fixup.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

unsigned editSerial = 0;

constexpr int kOpcodeNewBlock = 13;
constexpr int kOpcodeBackspace = 6;
constexpr int kOpcodeDelete = 23;
constexpr int kOpcodeInsertText = 122;
constexpr int kWholeDocumentOpcode = 26;

}  // namespace

unsigned CorvelDoc::GetEditSerial() { return editSerial; }

void CorvelDoc::SetRegionGuard(std::unique_ptr<DocRegionGuard> guard) {
  regions_ = guard ? std::move(guard) : MakeDocRegionGuard(*this);
  regions_->Rebuild(root_);
}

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

void CorvelDoc::GetSelection(RunRange* range) {
  if (!range) return;
  RunRange state;
  docState_->GetRange(&state);
  if (state.type && state.IsValid() && IsInsideRoot(state)) {
    *range = state;
  } else {
    *range = keptSelection_.type ? keptSelection_ : BodyCaret();
  }
}

// A selection the state kept from another tree (a reload, a closed frame)
// is not this page's.
bool CorvelDoc::IsInsideRoot(const RunRange& range) const {
  for (const Run* edge : {range.start.run, range.end.run}) {
    const Run* top = edge;
    while (top && top->parent) top = top->parent;
    if (top != root_) return false;
  }
  return true;
}

HRESULT CorvelDoc::BeginEdit(const RunRange& range, const EditDescriptor& descriptor) {
  skipLockedChecks_ = false;
  return BeginEditCore(range, descriptor, false);
}

HRESULT CorvelDoc::BeginEditCore(const RunRange& range, const EditDescriptor& descriptor, bool merge) {
  opcodeStack_.push_back(innerOpcode_);
  innerOpcode_ = descriptor.GetOpcode();
  layerRefreshRequested_ = false;
  if (++editDepth_ > 1) {
    phase_ = kPhaseEditBegun;
    history_.BeginStep(range.type ? range : keptSelection_, descriptor, keptSelection_, merge);
    SetTypingHint(range, descriptor.GetOpcode());
    return S_OK;
  }
  // An earlier refusal says nothing about the edits inside this one.
  rolledBack_ = false;
  if (!merge) {
    historyPosition_ = history_.StepNumber();
    ++editSerial;
  }
  const RunRange editRange = range.type ? range : keptSelection_.type ? keptSelection_ : BodyCaret();
  outerOpcode_ = descriptor.GetOpcode();
  phase_ = kPhaseEditBegun;
  const RunRange before = keptSelection_.type ? keptSelection_ : BodyCaret();
  history_.BeginStep(editRange, descriptor, before, merge);
  NotifyEditBegin(editRange, descriptor);
  SetTypingHint(range, descriptor.GetOpcode());
  return S_OK;
}

// Typing, and a backspace or delete of one character inside a text, is
// left as the user typed it; any other edit may be laid out.
void CorvelDoc::SetTypingHint(const RunRange& range, int opcode) {
  bool typing = false;
  if (range.IsValid() && range.start.run != root_ && range.end.run != root_) {
    RunPos start = range.start;
    RunPos end = range.end;
    start.Normalize();
    end.NormalizeForward();
    const bool inText = start.run && start.run->IsText();
    const bool placed = start == end || start.offset == kOffsetInsideStart || end.offset == kOffsetInsideEnd;
    if (opcode == kOpcodeInsertText) {
      typing = true;
    } else if (opcode == kOpcodeBackspace) {
      typing = placed && inText && (start.offset > 0 || start.offset == kOffsetAfter);
    } else if (opcode == kOpcodeDelete) {
      typing = placed && inText && start.offset >= 0;
    }
  }
  reformatter_->SetTypingHint(typing);
}

void CorvelDoc::NotifyEditBegin(const RunRange& range, const EditDescriptor& descriptor) {
  lockedChanges_ = LockedChangeFlags();
  repeatNesting_ = RepeatNestingFlags();
  repeatNestingChecked_ = false;
  listeners_.ForEach(kListenerCalling, [&](EditListenerNode& node) {
    node.state &= ~kListenerRefreshPending;
    node.listener->OnEditBegin(range, &descriptor);
  });
}

HRESULT CorvelDoc::BeginRangeEdit(const RunRange& range) {
  phase_ = kPhaseRangeEditBegun;
  NoteRangeBeforeChange(range);
  // Operations that change nothing an undo must restore take no snapshot.
  const bool changesNothing = GetEditOpcodeFlags(innerOpcode_) & kEditFlagNoDocumentChange;
  // Every change of the run tree is a change of the page, whichever
  // command made it: Save and Close ask about it.
  if (!changesNothing) {
    history_.SaveRange(range);
    SetModifiedFlag(TRUE);
  }
  NotifyRangeChanged(range, innerOpcode_, false);
  RunRange state;
  docState_->GetRange(&state);
  if (!changesNothing || !state.type || !state.IsValid() || !(state == range)) docState_->SetRange(RunRange());
  keptSelection_ = RunRange();
  xmlEdited_ = IsXmlDocument();
  return S_OK;
}

void CorvelDoc::NoteRangeBeforeChange(const RunRange& range) {
  reformatter_->BeforeChange(range);
  if (ShouldNoteEditedRange(innerOpcode_, outerOpcode_)) whitespaceFixup_->AddRange(range);
}

HRESULT CorvelDoc::MarkRangeChanged(const RunRange& range) {
  phase_ = kPhaseRangeChanged;
  const RunRange changed = range.type ? range : WholeRoot();
  NoteRangeBeforeChange(changed);
  history_.SaveRange(changed);
  SetModifiedFlag(TRUE);
  NotifyRangeChanged(changed, innerOpcode_, true);
  docState_->SetRange(RunRange());
  keptSelection_ = RunRange();
  xmlEdited_ = IsXmlDocument();
  return S_OK;
}

void CorvelDoc::NotifyRangeChanged(const RunRange& range, int opcode, bool after) {
  NotifyRange(range, opcode, after ? RangeNotice::kChanged : RangeNotice::kWillChange);
}

void CorvelDoc::NotifyRange(const RunRange& range, int opcode, RangeNotice notice) {
  if (regions_->HasLockedRegions()) regions_->NoteRangeChange(range, opcode, outerOpcode_);
  ClassifyStyleChange(range);
  layerScope_.Add(range);
  RunRange changed = range;
  changed.start.Normalize();
  changed.end.NormalizeForward();
  lastChange_.Save(root_, changed);
  // Where a selector looks at siblings, the elements beside the change may
  // take other styles: the views lay them out again too.
  const RunRange restyled = notice == RangeNotice::kChanged ? styles_->RestyleScope(range) : range;
  listeners_.ForEach(kListenerCalling, [&](EditListenerNode& node) {
    EditListener& listener = *node.listener;
    const int answer = notice == RangeNotice::kReplaced  ? listener.OnDocumentReplaced(range, opcode)
                       : notice == RangeNotice::kChanged ? listener.OnRangeChanged(restyled, opcode)
                                                         : listener.OnRangeWillChange(range, opcode);
    if (answer == kEditListenerDeferRefresh) {
      node.state |= kListenerRefreshPending;
      refreshPending_ = true;
    }
  });
}

class CorvelDoc::WhitespaceFixupSide final : public IWhitespaceFixupDocument {
 public:
  explicit WhitespaceFixupSide(CorvelDoc& doc) : doc_(doc) {}
  void NotifyRangeChanged(const RunRange& range, int opcode) override { doc_.NotifyRangeChanged(range, opcode, false); }
  void SetModified() override { doc_.SetModifiedFlag(TRUE); }
  Run* GetBody() override { return doc_.GetBodyRun(); }
  RunRange CommittedSelection() override { return doc_.keptSelection_; }
  void SelectAfterFixup(const RunRange& range) override {
    doc_.keptSelection_ = range;
    doc_.listeners_.ForEach(kListenerCalling,
                            [&](EditListenerNode& node) { node.listener->OnSelectionCommitted(doc_.keptSelection_); });
  }

 private:
  CorvelDoc& doc_;
};

HRESULT CorvelDoc::CommitRangeEdit(const RunRange& newSelection, int reformat, int reformatOption) {
  phase_ = kPhaseRangeCommitted;
  CommitSelection(newSelection);
  reformatter_->FormatAfterCommit(keptSelection_, reformat, reformatOption);
  if (whitespaceFixup_->HasRange()) {
    WhitespaceFixupSide side(*this);
    RunWhitespaceFixup(*whitespaceFixup_, history_, &side);
  }
  return S_OK;
}

// A caret pushed out just after the instance root has left the page's
// editable content: the selection is clipped again toward the region it was in.
void CorvelDoc::ClipCommittedSelection(LockedRegionQueries& locked, RunRange* selection) {
  const RunRange before = *selection;
  locked.ClipRangeToEditable(selection, 1, 1, 1, 0);
  if (!selection->IsCollapsed() || !template_) return;
  RunPos afterRoot;
  afterRoot.Set(template_, kOffsetAfter);
  if (!(selection->start == afterRoot)) return;
  *selection = before;
  locked.ClipRangeToEditable(selection, 0, 1, 0, 0);
}

int CorvelDoc::CommitSelection(const RunRange& range) {
  if (!skipLockedChecks_ && editCheckSuspends_ == 0) regions_->CheckChanges(range, &lockedChanges_);
  const RunRange edited = lastChange_.Resolve(root_);
  if (regions_->NeedsRebuildAfterEdit(edited.type ? edited : WholeRoot())) regions_->Rebuild(root_);
  RunRange selection = range;
  if (selection.type && deferredUpdates_ == 0 && clipSuspends_ == 0 && regions_->HasLockedRegions()) {
    if (LockedRegionQueries* locked = regions_->Regions()) ClipCommittedSelection(*locked, &selection);
  }
  keptSelection_ = selection.type ? selection : BodyCaret();
  listeners_.ForEach(kListenerCalling,
                     [&](EditListenerNode& node) { node.listener->OnSelectionCommitted(keptSelection_); });
  const RunRange changed = lastChange_.Resolve(root_);
  if (changed.type) ClassifyStyleChange(changed);
  if (lockedChanges_.regionChanged || repeatNesting_.templateRepeats) return 1;
  if (!repeatNestingChecked_ && changed.type) {
    repeatNestingChecked_ = true;
    repeatNesting_ = CheckRepeatNesting(changed);
  }
  return repeatNesting_.instanceEntries ? 1 : 0;
}

void CorvelDoc::RunDeferredListenerRefreshes() {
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
  if (editDepth_ == 1 && historyHolds_ == 0 && editGroups_ == 0 &&
      (lockedChanges_.regionChanged || repeatNesting_.instanceEntries)) {
    const int opcode = outerOpcode_;
    const HRESULT result = RollBackEdit();
    ShowLockedEditMessage(opcode);
    return result;
  }
  if (editDepth_ == 1 && historyHolds_ == 0 && editGroups_ == 0 &&
      (repeatNesting_.templateRepeats || lockedChanges_.attributeChanged || lockedChanges_.objectChanged) &&
      template_ && regions_->LocksCodeOutsideHTML()) {
    return RollBackEdit();
  }
  phase_ = kPhaseEditEnding;
  innerOpcode_ = opcodeStack_.back();
  opcodeStack_.pop_back();
  if (--editDepth_ > 0) {
    history_.EndStep(keepOpenStep);
    return S_OK;
  }
  RebuildStylesAndRefreshListeners();
  ++editDepth_;
  if (!reformatter_->IsBatchInProgress()) ReEvaluateLayers(true);
  reformatter_->SetTypingHint(false);
  if (layerRefreshRequested_) {
    layerRefreshRequested_ = false;
    CarryOutLayerRefresh(layerRefreshArgument_, layerRefreshValue_);
  }
  --editDepth_;
  EndHistoryClose();
  phase_ = kPhaseFinishing;
  history_.EndStep(keepOpenStep);
  if (historyTouchDue_) {
    historyTouchDue_ = false;
    history_.IncrementHoldCount();
    history_.DecrementHoldCount();
  }
  NotifyEditEnd();
  outerOpcode_ = 0;
  phase_ = kPhaseIdle;
  rolledBack_ = false;
  RefreshNamespacesAfterXmlEdit();
  return S_OK;
}

// Leaves the history's closing count raised: the caller lowers it once the
// step is closed.
void CorvelDoc::RebuildStylesAndRefreshListeners() {
  ApplyPendingStyleRebuild();
  BeginHistoryClose();
  RunDeferredListenerRefreshes();
  ApplyPendingStyleRebuild();
}

void CorvelDoc::RefreshNamespacesAfterXmlEdit() {
  if (!xmlEdited_) return;
  xmlEdited_ = false;
  RefreshNamespaceMaps(0);
}

// A change inside HEAD, of a STYLE or LINK element or of the whole tree may
// change the page's sheets, so every computed style goes; any other change
// only touches the styles of its own runs.
void CorvelDoc::ClassifyStyleChange(const RunRange& range) {
  if (styleRebuildMode_ == 1 || !range.start.run || !range.end.run) return;
  const auto holdsSheets = [](Run* run) {
    return run->IsTagged() && (run->tag == TAG_STYLE || run->tag == TAG_LINK || run->tag == TAG_HEAD);
  };
  bool sheetsMayChange = range.start.run == root_ || range.end.run == root_;
  for (Run* edge : {range.start.run, range.end.run}) {
    for (Run* up = edge; up && !sheetsMayChange; up = up->parent) sheetsMayChange = holdsSheets(up);
  }
  if (!sheetsMayChange) {
    ForEachRunInRange(range, [&](Run* run) {
      sheetsMayChange = holdsSheets(run);
      return !sheetsMayChange;
    });
  }
  if (sheetsMayChange) {
    styles_->InvalidateStyles();
    styleRebuildMode_ = 1;
    layerScope_.RequireWholeTree();
  } else if (styleRebuildMode_ == 0) {
    styleRebuildMode_ = 2;
  }
}

void CorvelDoc::ApplyPendingStyleRebuild() {
  if (styleRebuildMode_ == 1) {
    styles_->RebuildStyles(WholeRoot());
    layerScope_.RequireWholeTree();
  } else if (styleRebuildMode_ == 2) {
    const RunRange changed = lastChange_.Resolve(root_);
    if (changed.type) styles_->ReapplyStylesToRange(changed);
  }
  styleRebuildMode_ = 0;
}

// A page without style sheets or STYLE attributes positions nothing; one
// that just lost them may still hold layers to turn back; either change is
// looked at over the whole tree.
void CorvelDoc::ReEvaluateLayers(bool asEdit) {
  bool styled = styles_->HasStyles();
  if (styled != styledAtLastLayerPass_) layerScope_.RequireWholeTree();
  const bool whole = layerScope_.WholeTreeRequired();
  const RunRange scope = layerScope_.Take(root_, WholeRoot());
  // The sheets are found again only when they may have changed, and know
  // the STYLE attributes of the tree as it was then; an edit since may bring
  // the first into a page without any.
  if (!styled && !whole && scope.type) styled = styles_->HoldsInlineStyle(scope);
  if ((styled || styledAtLastLayerPass_) && scope.type) {
    const bool layers = ReEvaluateLayerTags(scope, asEdit);
    // The views need not look for layers in the page again until it changes.
    if (whole) layerlessEpoch_ = layers ? std::nullopt : std::optional(RunTreeMarkEpoch());
  }
  styledAtLastLayerPass_ = styled;
}

void CorvelDoc::ReEvaluateAllLayerTags() {
  layerScope_.RequireWholeTree();
  ReEvaluateLayers(false);
}

bool CorvelDoc::ReEvaluateLayerTagsAhead(const RunRange& range, bool* holdsLayer) {
  // Unstyled, only markup layers are layers: not looked for here.
  *holdsLayer = true;
  if (!styles_->HasStyles() && !styledAtLastLayerPass_) return false;
  const unsigned long long epoch = RunTreeMarkEpoch();
  *holdsLayer = ReEvaluateLayerTags(range, false);
  return RunTreeMarkEpoch() != epoch;
}

// Every computed style goes and the sheets are found again, at the next
// style query: a freshly loaded tree may never be asked.
void CorvelDoc::RebuildAllStyles() {
  styles_->InvalidateStyles();
  layerScope_.RequireWholeTree();
  styleRebuildMode_ = 0;
}

int CorvelDoc::BeginReformatBatch() {
  reformatter_->BeginBatch();
  return 0;
}

int CorvelDoc::EndReformatBatch() {
  reformatter_->EndBatch();
  return 0;
}

int CorvelDoc::SetReformatOption(int option) { return reformatter_->SetOption(option); }

int CorvelDoc::GetReformatOption() const { return reformatter_->GetOption(); }

HRESULT CorvelDoc::RollBackEdit() {
  if (editDepth_ <= 0) return E_FAIL;
  phase_ = kPhaseRollingBack;
  innerOpcode_ = opcodeStack_.back();
  opcodeStack_.pop_back();
  // A nested edit puts back only what it changed itself: the outer edit's
  // earlier changes stand and stay in its step (a save from a script rolls
  // back its own preparation, not the script's edits).
  if (editDepth_ > 1) {
    --editDepth_;
    if (history_.BeginNestedRevert()) PutBackRevertedRecords();
    history_.EndNestedRevert();
    return S_OK;
  }
  --editDepth_;

  // Only the snapshots this edit took are put back: the open step may
  // continue an earlier one (typing joins typing), whose changes stand. The
  // refused edit leaves nothing to redo.
  if (history_.BeginRevert()) {
    PutBackRevertedRecords();
    history_.EndRevert();
  } else {
    history_.EndStep(false);
  }
  RebuildStylesAndRefreshListeners();
  EndHistoryClose();
  phase_ = kPhaseFinishing;
  regions_->Rebuild(root_);
  NotifyEditEnd();
  outerOpcode_ = 0;
  phase_ = kPhaseIdle;
  lockedChanges_ = LockedChangeFlags();
  repeatNesting_ = RepeatNestingFlags();
  rolledBack_ = true;
  return S_OK;
}

void CorvelDoc::PutBackRevertedRecords() {
  RunRange changed;
  bool reverted = false;
  while (history_.NextRevertRecord()) {
    const RunRange span = history_.ChangedRange();
    // Spans taken before an earlier swap may name runs it replaced.
    changed = reverted ? WholeRoot() : span;
    history_.ApplyRevertRecord();
    reverted = true;
  }
  if (!reverted) return;
  const RunRange after = history_.SelectionAfter();
  ClearStructureCache();
  RebuildStructureCache(2);
  NotifyRangeChanged(changed.type ? changed : WholeRoot(), kEditOpcodeRevert, true);
  SetModifiedFlag(TRUE);
  phase_ = kPhaseRangeCommitted;
  docState_->SetRange(RunRange());
  keptSelection_ = RunRange();
  skipLockedChecks_ = true;
  CommitSelection(after.type ? after : BodyCaret());
  skipLockedChecks_ = false;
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

EditCheckpoint* CorvelDoc::SuspendEdits() {
  auto checkpoint = std::make_unique<EditCheckpoint>();
  if (const EditDescriptor* open = GetRecordingDescriptor())
    checkpoint->descriptor = std::make_unique<EditDescriptor>(*open);
  checkpoint->serial = editSerial;
  checkpoint->historyPosition = history_.StepNumber();
  checkpoint->stepHadContent = history_.OpenStepHasContent();
  checkpoint->depth = editDepth_;
  checkpoints_.insert(checkpoints_.begin(), std::move(checkpoint));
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
  if (!checkpoint) return openFresh();
  if (checkpoints_.empty()) return S_OK;
  // Checkpoints are known by identity: one that is not ours is never read.
  if (checkpoint != checkpoints_.front().get()) {
    const bool known = std::any_of(checkpoints_.begin(), checkpoints_.end(),
                                   [&](const auto& kept) { return kept.get() == checkpoint; });
    return known ? S_OK : openFresh();
  }
  const bool joinPrevious = history_.StepNumber() == checkpoint->historyPosition && checkpoint->stepHadContent;
  const EditDescriptor descriptor = joinPrevious || !checkpoint->descriptor
                                        ? EditDescriptor(joinPrevious ? kEditOpcodeJoinPrevious : kEditOpcodeCompound)
                                        : *checkpoint->descriptor;
  const int depth = checkpoint->depth;
  checkpoints_.erase(checkpoints_.begin());
  HRESULT result = S_OK;
  for (int i = 0; i < depth; ++i) {
    result = BeginEditCore(selection, descriptor, true);
    if (result != S_OK) break;
  }
  return result;
}

int CorvelDoc::LockRebuild() {
  if (rebuildLocks_++ == 0 && regions_->HasLockedRegions()) regions_->Rebuild(root_);
  return 0;
}

int CorvelDoc::UnlockRebuild() {
  if (rebuildLocks_-- == 1 && regions_->HasLockedRegions()) regions_->Rebuild(root_);
  return 0;
}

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
    layerRefreshRequested_ = true;
    layerRefreshArgument_ = argument;
    layerRefreshValue_ = value;
    return S_OK;
  }
  CarryOutLayerRefresh(argument, value);
  return S_OK;
}

void CorvelDoc::CarryOutLayerRefresh(int argument, int value) {
  // The re-evaluation joins the newest step and leaves the modified flag
  // as it was.
  const BOOL wasModified = IsModified();
  HoldHistory();
  layerScope_.RequireWholeTree();
  ReEvaluateLayers(true);
  ReleaseHistory();
  SetModifiedFlag(wasModified);
  listeners_.ForEach(kListenerCalling, [&](EditListenerNode& node) { node.listener->OnRefresh(argument, value); });
}

void CorvelDoc::BeginWholeDocumentEdit(const EditDescriptor& descriptor) {
  outerOpcode_ = kWholeDocumentOpcode;
  phase_ = kPhaseEditBegun;
  RunRange selection;
  GetSelection(&selection);
  NotifyEditBegin(selection, descriptor);
  phase_ = kPhaseRangeChanged;
}

void CorvelDoc::ParkContent() {
  // What the listeners built from the runs goes before the runs do, also
  // for a page refilled inside an edit already open, which brackets no
  // whole-document edit of its own.
  if (root_->FirstChildRaw()) NotifyRange(WholeRoot(), kWholeDocumentOpcode, RangeNotice::kReplaced);
  ForgetPageRuns();
  factory_.FreeChildren(spare_);
  while (Run* child = root_->UnlinkFirstChild()) spare_->AppendChild(child);
}

void CorvelDoc::EndWholeDocumentEdit(bool opened) {
  if (!opened) {
    RebuildAllStyles();
    return;
  }
  phase_ = kPhaseRangeCommitted;
  keptSelection_ = RunRange();
  CommitSelection(BodyCaret());
  phase_ = kPhaseFinishing;
  RunDeferredListenerRefreshes();
  RebuildAllStyles();
  ++editDepth_;
  ReEvaluateLayers(false);
  --editDepth_;
  NotifyEditEnd();
  outerOpcode_ = 0;
  phase_ = kPhaseIdle;
}
