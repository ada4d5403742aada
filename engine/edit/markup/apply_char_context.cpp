/*
 * Wraps a range in a character element. The constructor fixes the ranges and the starting state:
 * detached when the range starts inside an element of the tag, skipping when a wrapper has yet to
 * begin, or caret mode for an empty range. Apply then repairs bad nesting if any was found, finds
 * the wrapper again and runs the walk, whose decisions are made by the overrides after it.
 */
#include "engine/edit/markup/apply_char_context.h"

#include "engine/edit/markup/character_ranges.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

ApplyCharContext::ApplyCharContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range, int tagId,
                                   const AttrList* attributes, const RunRange& selection, bool noWiden)
    : CharWrapContext(rules, encoder, factory, runManager, range, tagId),
      wrapperAttributes_(attributes),
      noWiden_(noWiden),
      invalidChars_(rules, factory) {
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  workingRange_.start.Normalize();
  workingRange_.end.NormalizeForward();
  affectedRange_ = workingRange_;
  WidenToWholeTextRuns(affectedRange_);
  if (!noWiden_) {
    RunRange widened;
    // The runs found here only widen the affected range; the tree is left alone until Apply
    // carries out the repair.
    if (invalidChars_.FindInvalidRuns(workingRange_, widened, tagId_)) {
      affectedRange_.Merge(widened);
      repairNesting_ = true;
    } else {
      WidenOverInline(rules_, affectedRange_);
    }
  }
  // Looked up before the caret test, so an empty range already inside an element of the tag takes
  // the detached path and not caret mode.
  currentWrapper_ = EnclosingTagBelowStops(workingRange_.start, tagId_);
  if (currentWrapper_ && IsElementOfTag(currentWrapper_, tagId_, false)) {
    scanState_ = SCAN_DETACHED;
  } else {
    currentWrapper_ = nullptr;
    // The test for an empty cell may adjust the range it is given, so it works on a copy that is
    // adopted only for the caret.
    RunRange cell = workingRange_;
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

Run* ApplyCharContext::MakeWrapper() { return factory_.CreateElement(tagId_, wrapperAttributes_, nullptr); }

bool ApplyCharContext::IsOwnTag(const Run* run) const { return IsElementOfTag(run, tagId_, false); }

bool ApplyCharContext::CaretJoins(const Run* run) const { return IsOwnTag(run); }

HRESULT ApplyCharContext::Apply() {
  if (!ready_) return E_FAIL;
  if (caretMode_) return ApplyCaret();
  RunRange cell = workingRange_;
  const bool keepEmptyWrapper = IsEmptyCellContent(rules_, cell);
  if (repairNesting_) {
    if (!invalidChars_.Repair(affectedRange_, workingRange_, resultRange_)) return E_FAIL;
    workingRange_.start.Normalize();
    workingRange_.end.NormalizeForward();
  }
  if (scanState_ == SCAN_DETACHED) {
    // Searched again because a repair may have changed the elements since the constructor ran. If
    // no element of the tag encloses the start any more, the walk begins as if there had been
    // none.
    currentWrapper_ = EnclosingTagBelowStops(workingRange_.start, tagId_);
    if (!currentWrapper_ || !IsOwnTag(currentWrapper_)) {
      currentWrapper_ = nullptr;
      scanState_ = SCAN_SKIP;
    } else {
      walkDepth_ = ContainersBelow(workingRange_.start, currentWrapper_);
    }
  }
  return WalkAndMerge(!noWiden_ && !keepEmptyWrapper);
}

bool ApplyCharContext::ShouldRestartAt(Run* run, int) {
  switch (CheckWrapperFits(run)) {
    case WrapperFit::kFailed:
    case WrapperFit::kTagRefused: return false;
    // An element of the tag may start a wrapper although its content does not fit, because it is
    // dissolved on entry and not placed.
    case WrapperFit::kContentRefused: return IsOwnTag(run);
    case WrapperFit::kFits: break;
  }
  // Blank text alone starts no wrapper, except under heuristic version 2.
  return !IsBlankOnlyTextRun(run) || heuristicVersion_ == 2;
}

bool ApplyCharContext::ShouldResumeAt(Run* run, int) { return IsOwnTag(run); }

bool ApplyCharContext::CanPlace(Run* run) { return IsOwnTag(run) || DocEditContext::CanPlace(run); }

int ApplyCharContext::OnRestart(Run*, int) {
  // A pending wrapper is used up before a new one is made, and the pointer is cleared so that the
  // same element is not inserted twice.
  currentWrapper_ = pendingWrapper_ ? pendingWrapper_ : MakeWrapper();
  pendingWrapper_ = nullptr;
  return InsertCurrentWrapper();
}

int ApplyCharContext::EnterContainer(Run* run) {
  if (!IsOwnTag(run)) return DocEditContext::EnterContainer(run);
  // Dissolved: its content lands in the current wrapper.
  EnterDissolved(run);
  return 1;
}

int ApplyCharContext::LeaveContainer(Run* run) {
  if (!IsOwnTag(run)) return DocEditContext::LeaveContainer(run);
  LeaveDissolved(run);
  // Once its content has moved to the wrapper, the old element goes if nothing is left in it.
  DeleteIfEmpty(run);
  return 1;
}
