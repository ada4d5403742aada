/*
 * Does the steps of character wrapping that are the same whatever the wrapper is. PrepareCaret
 * settles the caret case and ApplyCaret completes it, while WalkAndMerge drives the walk for a
 * range. CheckWrapperFits tests a wrapper kept in pendingWrapper_, but InsertCurrentWrapper
 * inserts currentWrapper_, so a derived class must move the wrapper across in between. Errors
 * inside walk callbacks are stored in failed_, which WalkAndMerge turns into E_FAIL.
 */
#include "engine/edit/markup/char_wrap_context.h"

#include "engine/edit/markup/character_merge_pass.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

CharWrapContext::CharWrapContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                 CorvelRunManager* runManager, const RunRange& range, int tagId)
    : DocEditContext(rules, encoder, factory, runManager, range), tagId_(tagId) {}

CharWrapContext::~CharWrapContext() {
  if (pendingWrapper_) factory_.Free(pendingWrapper_);
}

int CharWrapContext::OnRefused(Run*, int) {
  currentWrapper_ = nullptr;
  return 1;
}

void CharWrapContext::PrepareCaret() {
  caretMode_ = true;
  RunPos start = workingRange_.start;
  start.Normalize();
  RunPos end = workingRange_.end;
  end.NormalizeForward();
  // The element ending at the caret is tried before the one starting there. When either joins, the
  // caret just moves inside it and no inserter is made, which ApplyCaret takes as nothing left to
  // do.
  if (start.offset == kOffsetAfter && CaretJoins(start.run)) {
    const RunPos inside{start.run, kOffsetInsideEnd};
    resultRange_ = RunRange(inside, inside, 1);
    ready_ = 1;
    return;
  }
  if (end.offset == kOffsetBefore && CaretJoins(end.run)) {
    const RunPos inside{end.run, kOffsetInsideStart};
    resultRange_ = RunRange(inside, inside, 1);
    ready_ = 1;
    return;
  }
  resultRange_ = RunRange(workingRange_.start, workingRange_.start, 1);
  pendingWrapper_ = MakeWrapper();
  if (!pendingWrapper_) return;
  caretInserter_ = std::make_unique<MakeElementAtPos>();
  caretInserter_->Prepare(&factory_, &scratch_, resultRange_, pendingWrapper_, FALSE, false, encoder_.GetCodePage());
  if (!caretInserter_->IsReady()) return;
  affectedRange_ = caretInserter_->AffectedRange();
  ready_ = 1;
}

HRESULT CharWrapContext::ApplyCaret() {
  if (!caretInserter_) return S_OK;
  if (!caretInserter_->Perform()) return E_FAIL;
  pendingWrapper_ = nullptr;
  const RunPos at = caretInserter_->Position();
  resultRange_ = RunRange(at, at, 1);
  return S_OK;
}

HRESULT CharWrapContext::WalkAndMerge(bool merge) {
  WalkRange();
  if (failed_ || scanState_ == SCAN_STOPPED) return E_FAIL;
  if (merge) {
    CharacterMergePass pass(rules_, factory_, false);
    pass.Run(affectedRange_, resultRange_);
  }
  return S_OK;
}

CharWrapContext::WrapperFit CharWrapContext::CheckWrapperFits(Run* run) {
  if (!pendingWrapper_) pendingWrapper_ = MakeWrapper();
  if (!pendingWrapper_) {
    failed_ = true;
    return WrapperFit::kFailed;
  }
  Run* container = run->GetParent();
  if (container != cachedContainer_) {
    cachedContainer_ = container;
    if (container) scratch_.Reset(RunPos{container, kOffsetInsideStart}, htmlTag_);
  }
  // The two refusals are kept apart: the tag may be barred from this container whatever the run
  // is, or the wrapper may stand there but not hold this particular run.
  if (!scratch_.CanContain(tagId_)) return WrapperFit::kTagRefused;
  scratch_.EnterElement(pendingWrapper_);
  const bool fits = scratch_.CanContain(NestingTagOf(rules_, run));
  scratch_.LeaveElement(pendingWrapper_);
  return fits ? WrapperFit::kFits : WrapperFit::kContentRefused;
}

int CharWrapContext::InsertCurrentWrapper() {
  if (!currentWrapper_) {
    failed_ = true;
    return 0;
  }
  if (InsertRun(currentWrapper_) < 0) {
    // A wrapper that was not inserted has no owner in the tree, and the destructor frees only
    // pendingWrapper_.
    factory_.Free(currentWrapper_);
    currentWrapper_ = nullptr;
    failed_ = true;
    return 0;
  }
  return 1;
}
