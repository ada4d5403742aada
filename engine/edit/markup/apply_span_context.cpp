/*
 * Wraps a range in new elements of one tag, which the inherited walk inserts. The constructor
 * settles the working, affected and result ranges, chooses the caret or the range case and sets
 * ready_, without which Apply refuses to run. Apply repairs the nesting first when that was found
 * necessary, then walks, then merges. During the walk ShouldRestartAt makes a wrapper ahead to
 * test it and OnRestart inserts that same one, so pendingWrapper_ is the hand-over between them.
 */
#include "engine/edit/markup/apply_span_context.h"

#include "engine/edit/markup/character_merge_pass.h"
#include "engine/edit/markup/character_ranges.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

ApplySpanContext::ApplySpanContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range, int tagId,
                                   const AttrList* attributes, const RunRange& selection)
    : DocEditContext(rules, encoder, factory, runManager, range),
      tagId_(tagId),
      wrapperAttributes_(attributes),
      invalidChars_(rules, factory) {
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  workingRange_.start.Normalize();
  workingRange_.end.NormalizeForward();
  affectedRange_ = workingRange_;
  WidenToWholeTextRuns(affectedRange_);
  RunRange widened;
  // Either the range found here joins affectedRange_ and Apply repairs before it walks, or the
  // range only grows outward over the inline elements its ends touch.
  if (invalidChars_.FindInvalidRuns(workingRange_, widened, tagId_)) {
    affectedRange_.Merge(widened);
    repairNesting_ = true;
  } else {
    WidenOverInline(rules_, affectedRange_);
  }
  if (RunPos::SameNormalized(workingRange_.start, workingRange_.end)) {
    PrepareCaret();
    return;
  }
  scanState_ = SCAN_SKIP;
  if (selection.Differs(range) && selection.start.run) resultRange_ = selection;
  ready_ = 1;
}

ApplySpanContext::~ApplySpanContext() {
  // Still owned here: a wrapper made for a nesting test that no restart used, or one whose caret
  // insertion did not succeed.
  if (pendingWrapper_) factory_.Free(pendingWrapper_);
}

void ApplySpanContext::PrepareCaret() {
  caretMode_ = true;
  resultRange_ = RunRange(workingRange_.start, workingRange_.start, 1);
  pendingWrapper_ = MakeWrapper();
  if (!pendingWrapper_) return;
  caretInserter_ = std::make_unique<MakeElementAtPos>();
  caretInserter_->Prepare(&factory_, &scratch_, resultRange_, pendingWrapper_, FALSE, false, encoder_.GetCodePage());
  if (!caretInserter_->IsReady()) return;
  affectedRange_ = caretInserter_->AffectedRange();
  ready_ = 1;
}

Run* ApplySpanContext::MakeWrapper() { return factory_.CreateElement(tagId_, wrapperAttributes_, nullptr); }

HRESULT ApplySpanContext::Apply() {
  if (!ready_) return E_FAIL;
  if (caretMode_) {
    if (!caretInserter_->Perform()) return E_FAIL;
    // The document holds the element now; left set, the pointer would be freed by the destructor.
    pendingWrapper_ = nullptr;
    const RunPos at = caretInserter_->Position();
    resultRange_ = RunRange(at, at, 1);
    return S_OK;
  }
  if (repairNesting_) {
    if (!invalidChars_.Repair(affectedRange_, workingRange_, resultRange_)) return E_FAIL;
    workingRange_.start.Normalize();
    workingRange_.end.NormalizeForward();
  }
  WalkRange();
  if (failed_ || scanState_ == SCAN_STOPPED) return E_FAIL;
  CharacterMergePass pass(rules_, factory_, false);
  pass.Run(affectedRange_, resultRange_);
  return S_OK;
}

bool ApplySpanContext::ShouldRestartAt(Run* run, int) {
  // Blank text, a run without characters included, does not start a wrapper of its own.
  if (IsBlankOnlyTextRun(run)) return false;
  if (!pendingWrapper_) pendingWrapper_ = MakeWrapper();
  if (!pendingWrapper_) {
    failed_ = true;
    return false;
  }
  Run* container = run->GetParent();
  // The nesting state is rebuilt only when the container changes, so siblings share it. The
  // EnterElement below therefore needs its matching LeaveElement, or the next sibling would be
  // tested as if it stood inside the wrapper.
  if (container != cachedContainer_) {
    cachedContainer_ = container;
    if (container) scratch_.Reset(RunPos{container, kOffsetInsideStart}, htmlTag_);
  }
  if (!scratch_.CanContain(tagId_)) return false;
  scratch_.EnterElement(pendingWrapper_);
  const bool fits = scratch_.CanContain(NestingTagOf(rules_, run));
  scratch_.LeaveElement(pendingWrapper_);
  return fits;
}

bool ApplySpanContext::CanPlace(Run* run) { return DocEditContext::CanPlace(run); }

int ApplySpanContext::OnRestart(Run*, int) {
  currentWrapper_ = pendingWrapper_ ? pendingWrapper_ : MakeWrapper();
  // Cleared before the insertion, so that a wrapper that cannot be inserted is freed once, below,
  // and not again by the destructor.
  pendingWrapper_ = nullptr;
  if (!currentWrapper_) {
    failed_ = true;
    return 0;
  }
  if (InsertRun(currentWrapper_) < 0) {
    factory_.Free(currentWrapper_);
    currentWrapper_ = nullptr;
    failed_ = true;
    return 0;
  }
  return 1;
}

int ApplySpanContext::OnRefused(Run*, int) {
  currentWrapper_ = nullptr;
  return 1;
}
