/*
 * Wraps a range in an element of one tag, or places such an element at a caret. The constructor
 * normalizes the range, widens the affected part and picks a mode; ready_ is set only when that
 * succeeds, and Apply refuses to run without it. Apply then either performs the prepared caret
 * insertion or repairs nesting, walks the range and merges the result. During the walk the
 * overrides decide where a wrapper opens and dissolve elements that already have the tag.
 */
#include "engine/edit/apply_char_context.h"

#include "engine/edit/character_merge_pass.h"
#include "engine/edit/character_ranges.h"
#include "engine/markup/tag_nesting_state.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// Text of length zero counts as blank, since the loop finds nothing to reject. A no-break space is
// not among the four blanks and makes the text count as content.
bool IsBlankOnlyText(const Run* run) {
  if (!run->IsText()) return false;
  const char16_t* chars = nullptr;
  const int length = run->GetTextSpan(0, &chars, run->TextLengthFrom(0));
  for (int i = 0; i < length; ++i)
    if (chars[i] != u' ' && chars[i] != u'\t' && chars[i] != u'\n' && chars[i] != u'\r') return false;
  return true;
}

// The containers from the position's container up to, not counting, top.
int ContainersBelow(const RunPos& pos, const Run* top) {
  int depth = 0;
  for (const Run* up = pos.GetContainer(); up && up != top; up = up->parent) ++depth;
  return depth;
}

}  // namespace

ApplyCharContext::ApplyCharContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range, int tagId,
                                   const AttrList* attributes, const RunRange& selection, bool noWiden)
    : DocEditContext(rules, encoder, factory, runManager, range),
      tagId_(tagId),
      wrapperAttributes_(attributes),
      noWiden_(noWiden),
      invalidChars_(rules, factory) {
  // Leaving here skips ready_, so a range without both runs is never applied.
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  workingRange_.start.Normalize();
  workingRange_.end.NormalizeForward();
  affectedRange_ = workingRange_;
  WidenToWholeTextRuns(affectedRange_);
  if (!noWiden_) {
    RunRange widened;
    // Invalid nesting takes precedence: its range is merged in and repair is noted for Apply. Only
    // a range without it is widened over inline elements.
    if (invalidChars_.FindInvalidRuns(workingRange_, widened, tagId_)) {
      affectedRange_.Merge(widened);
      repairNesting_ = true;
    } else {
      WidenOverInline(rules_, affectedRange_);
    }
  }
  currentWrapper_ = EnclosingTagBelowStops(workingRange_.start, tagId_);
  // The search may return an element of another tag, so the result is checked before it is treated
  // as the current wrapper.
  if (currentWrapper_ && IsElementOfTag(currentWrapper_, tagId_, false)) {
    scanState_ = SCAN_DETACHED;
  } else {
    currentWrapper_ = nullptr;
    RunRange cell = workingRange_;
    // A collapsed range, or a cell with no real content, has nothing to wrap and is handled as a
    // caret. IsEmptyCellContent may alter its copy, which then becomes the working range.
    if (RunPos::SameNormalized(workingRange_.start, workingRange_.end) || IsEmptyCellContent(rules_, cell)) {
      if (!(cell == workingRange_)) workingRange_ = cell;
      PrepareCaret();
      return;
    }
    scanState_ = SCAN_SKIP;
  }
  if (selection.Differs(range) && selection.start.run) resultRange_ = selection;
  ready_ = 1;
}

ApplyCharContext::~ApplyCharContext() {
  // Covers a wrapper that was made but never inserted. Every path that hands it to the document
  // clears the pointer first, or it would be freed while in use.
  if (pendingWrapper_) factory_.Free(pendingWrapper_);
}

void ApplyCharContext::PrepareCaret() {
  caretMode_ = true;
  RunPos start = workingRange_.start;
  start.Normalize();
  RunPos end = workingRange_.end;
  end.NormalizeForward();
  // Next to an element that already has the tag, the caret just moves inside its near edge. No
  // inserter is created, so Apply succeeds without changing the document.
  if (start.offset == kOffsetAfter && IsElementOfTag(start.run, tagId_, false)) {
    const RunPos inside{start.run, kOffsetInsideEnd};
    resultRange_ = RunRange(inside, inside, 1);
    ready_ = 1;
    return;
  }
  if (end.offset == kOffsetBefore && IsElementOfTag(end.run, tagId_, false)) {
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

Run* ApplyCharContext::MakeWrapper() { return factory_.CreateElement(tagId_, wrapperAttributes_, nullptr); }

bool ApplyCharContext::IsOwnTag(const Run* run) const { return IsElementOfTag(run, tagId_, false); }

HRESULT ApplyCharContext::Apply() {
  if (!ready_) return E_FAIL;
  if (caretMode_) {
    if (!caretInserter_) return S_OK;
    if (!caretInserter_->Perform()) return E_FAIL;
    // The element now belongs to the document, so the destructor must not free it.
    pendingWrapper_ = nullptr;
    const RunPos at = caretInserter_->Position();
    resultRange_ = RunRange(at, at, 1);
    return S_OK;
  }
  RunRange cell = workingRange_;
  // Judged before repair and walk, because both can change the content the answer depends on.
  const bool keepEmptyWrapper = IsEmptyCellContent(rules_, cell);
  if (repairNesting_) {
    if (!invalidChars_.Repair(affectedRange_, workingRange_, resultRange_)) return E_FAIL;
    workingRange_.start.Normalize();
    workingRange_.end.NormalizeForward();
  }
  if (scanState_ == SCAN_DETACHED) {
    // Looked up again because the repair may have rearranged the runs since the constructor. If no
    // enclosing element is left, the walk starts as if there had been none.
    currentWrapper_ = EnclosingTagBelowStops(workingRange_.start, tagId_);
    if (!currentWrapper_ || !IsOwnTag(currentWrapper_)) {
      currentWrapper_ = nullptr;
      scanState_ = SCAN_SKIP;
    } else {
      walkDepth_ = ContainersBelow(workingRange_.start, currentWrapper_);
    }
  }
  WalkRange();
  if (failed_ || scanState_ == SCAN_STOPPED) return E_FAIL;
  // Merging is skipped for an empty cell, whose wrapper would otherwise have no content to justify
  // keeping it.
  if (!noWiden_ && !keepEmptyWrapper) {
    CharacterMergePass pass(rules_, factory_, false);
    pass.Run(affectedRange_, resultRange_);
  }
  return S_OK;
}

// Tries the wrapper out on a scratch nesting state: the container must accept the tag, and the run
// must be allowed inside it. The state is rebuilt only when the container changes, so siblings
// share it. The trial wrapper stays pending and is the one OnRestart inserts.
bool ApplyCharContext::ShouldRestartAt(Run* run, int) {
  if (!pendingWrapper_) pendingWrapper_ = MakeWrapper();
  if (!pendingWrapper_) {
    failed_ = true;
    return false;
  }
  Run* container = run->GetParent();
  if (container != cachedContainer_) {
    cachedContainer_ = container;
    if (container) scratch_.Reset(RunPos{container, kOffsetInsideStart}, htmlTag_);
  }
  if (!scratch_.CanContain(tagId_)) return false;
  scratch_.EnterElement(pendingWrapper_);
  const bool fits = scratch_.CanContain(NestingTagOf(rules_, run));
  scratch_.LeaveElement(pendingWrapper_);
  // A run of the same tag need not fit, since it is dissolved and only its content goes into the
  // wrapper.
  if (!fits) return IsOwnTag(run);
  if (IsBlankOnlyText(run) && heuristicVersion_ != 2) return false;
  return true;
}

bool ApplyCharContext::ShouldResumeAt(Run* run, int) { return IsOwnTag(run); }

bool ApplyCharContext::CanPlace(Run* run) { return IsOwnTag(run) || DocEditContext::CanPlace(run); }

int ApplyCharContext::OnRestart(Run*, int) {
  currentWrapper_ = pendingWrapper_ ? pendingWrapper_ : MakeWrapper();
  pendingWrapper_ = nullptr;
  if (!currentWrapper_) {
    failed_ = true;
    return 0;
  }
  if (InsertRun(currentWrapper_) < 0) {
    // A failed insertion leaves the wrapper outside the document with pendingWrapper_ already
    // cleared, so it has to be freed here.
    factory_.Free(currentWrapper_);
    currentWrapper_ = nullptr;
    failed_ = true;
    return 0;
  }
  return 1;
}

int ApplyCharContext::OnRefused(Run*, int) {
  currentWrapper_ = nullptr;
  return 1;
}

int ApplyCharContext::EnterContainer(Run* run) {
  if (!IsOwnTag(run)) return DocEditContext::EnterContainer(run);
  // Dissolved: its content lands in the current wrapper.
  ++walkDepth_;
  // Result ends on the opening edge of a dissolved element move to the insertion point, as the
  // element itself may not survive.
  for (RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && (end->offset == kOffsetBefore || end->offset == kOffsetInsideStart)) *end = insertPos_;
  return 1;
}

int ApplyCharContext::LeaveContainer(Run* run) {
  if (!IsOwnTag(run)) return DocEditContext::LeaveContainer(run);
  --walkDepth_;
  for (RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && (end->offset == kOffsetAfter || end->offset == kOffsetInsideEnd)) *end = insertPos_;
  // Deletion comes after the closing-edge ends have been moved; the other way round they could
  // point at a deleted run.
  DeleteIfEmpty(run);
  return 1;
}
