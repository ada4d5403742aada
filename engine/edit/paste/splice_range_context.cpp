/*
 * Moves the content of a source container into the page in two stages. The constructor tidies the
 * source, narrows the working range past wrappers the target already has, and works out the
 * affected range, setting ready_ only when that succeeds. Apply then splits the target where
 * needed and walks the working range; for the runs met, CanPlace decides whether they fit, fit
 * after a split, or lose their tag, and the Enter and Leave overrides keep walkDepth_ and passed_
 * in step with that choice. insertPos_ is the moving point shared by these steps, and a refused
 * run stops the walk and makes Apply fail.
 */
#include "engine/edit/paste/splice_range_context.h"

#include <algorithm>
#include <vector>

#include "engine/edit/lists/list_runs.h"
#include "engine/edit/paste/splice_nesting.h"
#include "engine/edit/paste/splice_source.h"
#include "engine/markup/tags/invalid_char_context.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/corvel_run_manager.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/text_run_queries.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

bool IsPlainElementRun(const Run* run) { return run && run->kind == RUN_ELEMENT; }

bool IsCustomOrTemplateMarkup(const Run* run) { return run->tag == TAG_PSEUDO_CUSTOMOBJ || run->IsTemplateMarkup(); }

RunRange InsideOf(Run* container) {
  RunRange inside;
  inside.Set(container, kOffsetInsideStart, container, kOffsetInsideEnd, 2);
  return inside;
}

// The containers from the position's container up to, not including, BODY.
int ContainersToBody(const RunPos& pos) {
  // A position directly in BODY gives 0. In a detached source there is no BODY to stop at, so the
  // source container itself counts and its top level has depth 1.
  int count = 0;
  for (const Run* up = pos.GetContainer(); up && !(up->IsTagged() && up->tag == TAG_BODY); up = up->GetParent())
    ++count;
  return count;
}

// The ancestor of the target the leading source container may merge with.
Run* FindMergeTarget(const Run* leading, const RunPos& target, const HTMLTagRules& rules) {
  // Only the tag is compared here, not the attributes: a P of another class is still a match,
  // which lets MergeLeadingWrappers split the target's P instead of nesting in it. The climb ends
  // at the first block container that is not a list, so content never merges with wrappers outside
  // it.
  for (Run* up = target.GetContainer(); up; up = up->GetParent()) {
    if (!up->IsTagged()) continue;
    if (rules.IsBlockContainerTag(up->tag) && !IsHtmlListTag(up->tag) && up->tag != TAG_DL) return nullptr;
    if (!up->IsContainer()) continue;
    const bool sameTag = up->tag == leading->tag && leading->tag != TAG_SPAN && !IsCustomOrTemplateMarkup(up);
    if (sameTag || (IsHtmlListTag(leading->tag) && IsHtmlListTag(up->tag))) return up;
  }
  return nullptr;
}

// List items are never merged, so a pasted item stays an item of its own while the lists around it
// join. Lists of different kinds may merge, as may two DL elements, whatever their attributes;
// other elements need the same tag and equal attributes.
bool Mergeable(const Run* source, const Run* ancestor, const HTMLTagRules& rules) {
  if (!IsPlainElementRun(source) || !IsPlainElementRun(ancestor)) return false;
  if (rules.IsOpaqueTag(source->tag) || IsListItemTag(source->tag)) return false;
  const bool alike =
      source->tag == ancestor->tag && source->attrs.SameValues(ancestor->attrs) && !IsCustomOrTemplateMarkup(source);
  return alike || (source->tag == TAG_DL && ancestor->tag == TAG_DL) ||
         (IsHtmlListTag(source->tag) && IsHtmlListTag(ancestor->tag));
}

}  // namespace

SpliceRangeContext::SpliceRangeContext(const HTMLTagRules& firstRules, const HTMLTagRules& secondRules,
                                       const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                       CorvelRunManager* runManager, const RunPos& target, Run* source, Run** listCache,
                                       int resultMode, bool replace)
    : DocEditContext(firstRules, encoder, factory, runManager, InsideOf(source)),
      resultMode_(resultMode ? kSelectInserted : kCaretAfter),
      source_(source),
      firstState_(&firstRules),
      secondState_(&secondRules) {
  // Done ahead of the early return because the destructor frees passed_ even when the splice never
  // became ready.
  passed_.Init();
  if (!source || !source->IsContainer() || !target.run) return;
  // Must come first: it may remove or wrap the leading runs that the merge below looks at, and
  // what it leaves in resultRange_ is overwritten by the next line.
  PrepareSource(target, listCache);
  resultRange_.SetPositions(target, target, 2);
  if (runManager_) runManager_->ResetNames(TAG_INPUT);
  CountTrailingLevels(MergeLeadingWrappers(target));
  if (replace) {
    affectedRange_ = resultRange_;
  } else if (!FindAffectedRange()) {
    return;
  }
  // Text inserted into a run changes that run, so the affected range takes it whole, not just from
  // the target's offset.
  if (affectedRange_.start.run && affectedRange_.start.run->IsText()) affectedRange_.start.offset = 0;
  if (affectedRange_.end.run && affectedRange_.end.run->IsText()) affectedRange_.end.offset = kOffsetAfter;
  WidenOverNeighbouringText();
  ready_ = 1;
}

SpliceRangeContext::~SpliceRangeContext() { passed_.Free(); }

void SpliceRangeContext::PrepareSource(const RunPos& target, Run** listCache) {
  const Run* container = target.GetContainer();
  if (!container || !container->IsTagged() || !rules_.IsBlockContainerTag(container->tag)) {
    InvalidCharContext invalid(rules_, factory_);
    RunRange widened;
    if (invalid.FindInvalidRuns(workingRange_, widened, INVALID_TAG_ID))
      invalid.Repair(affectedRange_, workingRange_, resultRange_);
  }
  TrimBlockWhitespace(rules_, factory_, workingRange_, resultRange_);
  WrapLooseListItems(rules_, factory_, source_, listCache);
  DropLeadingBlankText(target);
}

// Blank text ahead of pasted blocks would stand as a stray text between
// them and the target, except in PRE where it is content.
void SpliceRangeContext::DropLeadingBlankText(const RunPos& target) {
  Run* first = source_->FirstChildRaw();
  if (!first || !IsBlankTaggedText(first) || target.FindEnclosingTag(TAG_PRE, false)) return;
  Run* content = first;
  while (content && IsBlankTaggedText(content)) content = content->NextRaw();
  // Blank text is also kept when nothing else follows it, or when untagged text comes next; the
  // test below keeps it ahead of inline elements too.
  if (!content || !content->IsTagged()) return;
  const int tag = content->tag;
  if (!rules_.IsBlockTag(tag) && !IsHtmlListTag(tag) && tag != TAG_DL && !rules_.IsParagraphBreaker(tag)) return;
  while (source_->FirstChildRaw() != content) DeleteRun(source_->FirstChildRaw());
}

int SpliceRangeContext::MergeLeadingWrappers(const RunPos& target) {
  std::vector<Run*> leading;
  for (Run* opened = source_->FirstChildRaw(); opened && opened->IsContainer(); opened = opened->FirstChildRaw())
    leading.push_back(opened);
  if (leading.empty() || !IsPlainElementRun(leading.front()) || IsLibraryItemRun(leading.front())) return 0;
  Run* match = FindMergeTarget(leading.front(), target, rules_);
  if (!match) return 0;

  // The ancestors from the match down to the target's container.
  std::vector<Run*> path;
  for (Run* up = target.GetContainer(); up; up = up->GetParent()) {
    path.push_back(up);
    if (up == match) break;
  }
  // Wrappers are paired from the outermost inwards, while the climb collected them from the inside
  // out.
  std::reverse(path.begin(), path.end());

  int merged = 0;
  while (merged < static_cast<int>(leading.size()) && merged < static_cast<int>(path.size()) &&
         Mergeable(leading[merged], path[merged], rules_)) {
    // The walk starts inside the merged wrapper, so no second copy of it is made.
    workingRange_.start.Set(leading[merged], kOffsetInsideStart);
    ++merged;
  }
  // The first ancestor that did not merge has to be split, so the range is stretched to its end
  // and Apply splits up to it. A plain P pasted into P class "t" merges 0 levels and ends the
  // range after the target's P; pasted into a plain P it merges 1, no ancestor is left over, and
  // the text goes straight in.
  if (merged < static_cast<int>(path.size())) resultRange_.end.Set(path[merged], kOffsetAfter);
  return merged;
}

void SpliceRangeContext::CountTrailingLevels(int mergedLevels) {
  int closing = 0;
  for (Run* closed = source_->LastChildRaw(); closed && IsPlainElementRun(closed) && !rules_.IsOpaqueTag(closed->tag);
       closed = closed->LastChildRaw()) {
    workingRange_.end.Set(closed, kOffsetInsideEnd);
    ++closing;
  }
  // These are the closing wrappers Apply must step out of after the walk, which ends inside the
  // innermost one. Merged wrappers belong to the target and stay open: a P merged into a P gives 1
  // - 1 = 0, an unmerged one 1 - 0 = 1. The floor of 0 covers a source that starts with a merged
  // wrapper but ends in plain text.
  trailingLevels_ = std::max(0, closing - mergedLevels);
}

void SpliceRangeContext::WidenOverNeighbouringText() {
  RunPos& start = affectedRange_.start;
  RunPos& end = affectedRange_.end;
  if (start.run && start.run->IsText())
    if (Run* previous = start.run->PrevRaw()) start.Set(previous, kOffsetBefore);
  if (end.run && end.run->IsText())
    if (Run* next = end.run->NextRaw()) end.Set(next, kOffsetAfter);
}

bool SpliceRangeContext::FindAffectedRange() {
  const RunPos& end = resultRange_.end;
  Run* below = nullptr;
  for (Run* up = end.GetContainer(); up; below = up, up = up->GetParent()) {
    if (!up->IsTagged() || IsHtmlListTag(up->tag) || up->tag == TAG_DL) continue;
    if (!rules_.IsBlockContainerTag(up->tag) && up->tag != TAG_HEAD) continue;
    if (below) {
      // Content the element below cannot hold goes beside it, where it may
      // merge with the text there: the neighbours are part of the change.
      affectedRange_.SetRunSpan(below->PrevRaw() ? below->PrevRaw() : below,
                                below->NextRaw() ? below->NextRaw() : below);
    } else {
      affectedRange_.SetPositions(end, end, 2);
      // The end lies directly in the block container, after an ancestor about to be split: for a P
      // split in BODY the affected range runs from before that P to after it.
      if (!resultRange_.IsCollapsed()) affectedRange_.start.Set(end.run, kOffsetBefore);
    }
    return true;
  }
  return false;
}

HRESULT SpliceRangeContext::Apply() {
  if (!ready_) return E_FAIL;
  if (!(resultRange_.start == resultRange_.end)) {
    RunPos at = resultRange_.start;
    if (!SplitUpTo(resultRange_.end.run, at, FALSE)) return E_FAIL;
    resultRange_.SetPositions(at, at, 2);
  }
  SetInsertPos(resultRange_.start);
  if (resultMode_ != kCaretAfter) resultRange_.start = insertPos_;

  copyDepth_ = ContainersToBody(insertPos_);
  // CanPlace picks its rules by this depth. With nothing merged the walk starts at 1 and uses the
  // first rules; one merged wrapper makes it 2, so the second rules apply from the start.
  walkDepth_ = ContainersToBody(workingRange_.start);
  scanState_ = SCAN_PLACE;
  walking_ = true;
  skipNext_ = false;
  passed_.Clear();
  WalkRange();
  walking_ = false;

  for (; trailingLevels_ > 0; --trailingLevels_) {
    insertPos_.NormalizeForward();
    // Stops as soon as something still follows the insertion point in its container, since
    // stepping out would carry the caret past it.
    if (!insertPos_.run || !insertPos_.run->IsContainer() || insertPos_.offset != kOffsetInsideEnd) break;
    insertPos_.SetAfterRun(insertPos_.run);
  }

  if (resultMode_ == kCaretAfter) {
    resultRange_.SetPositions(insertPos_, insertPos_, 2);
  } else {
    RunPos start = resultRange_.start;
    if (start == insertPos_) start.NormalizeForward();
    resultRange_.SetPositions(start, insertPos_, 2);
  }
  AdjustResultForLists(resultRange_.start);
  AdjustResultForLists(resultRange_.end);
  return GetWalkResult() == kWalkReachedEnd ? S_OK : E_FAIL;
}

bool SpliceRangeContext::CanPlace(Run* run) {
  TagNestingState& state = walkDepth_ < 2 ? firstState_ : secondState_;
  state.Reset(insertPos_, htmlTag_);
  const int tag = SpliceNestingTag(run, state.Rules());
  if (state.CanContain(tag)) return true;
  // An element the surroundings exclude (an A inside an A) gives up its tag
  // and keeps its content; an empty element has no content to keep, so it
  // is placed higher up like any other refused run.
  if (run->kind == RUN_ELEMENT && state.IsExcludedChild(tag)) {
    skipNext_ = true;
    return true;
  }
  Run* holder = nullptr;
  // Climbs from the insertion point to the nearest element that may hold the tag. If none is found
  // the run is refused.
  while (state.Depth() > 0 && state.LeaveElement() && state.Depth() > 0) {
    if (state.CanContain(tag)) {
      holder = state.InnermostRun();
      break;
    }
  }
  return holder && SplitBelow(holder);
}

bool SpliceRangeContext::InsideAffected(const Run* run) const {
  const Run* affectedContainer = affectedRange_.start.GetContainer();
  return affectedContainer && (run == affectedContainer || run->AncestorDistance(affectedContainer) > 0);
}

bool SpliceRangeContext::SplitBelow(Run* holder) {
  if (!InsideAffected(holder)) return false;
  Run* top = insertPos_.GetContainer();
  while (top && top->GetParent() != holder) top = top->GetParent();
  if (!top) return false;
  RunPos at = insertPos_;
  if (!SplitUpTo(top, at, FALSE)) return false;
  SetInsertPos(at);
  // Only the first split takes the selection start along; the mode change keeps later splits from
  // moving it past content placed since.
  if (resultMode_ == kSelectInserted) {
    resultRange_.start = insertPos_;
    resultMode_ = kSelectionStartFixed;
  }
  copyDepth_ = ContainersToBody(insertPos_);
  return true;
}

int SpliceRangeContext::OnRefused(Run*, int) {
  scanState_ = SCAN_STOPPED;
  stepResult_ = 0;
  return 0;
}

int SpliceRangeContext::PlaceObject(Run* run) {
  if (walking_ && runManager_) {
    CString name;
    CString className;
    run->GetAttributeInto(ATTR_NAME, u"", name, false);
    run->GetAttributeInto(ATTR_CLASS, u"", className, false);
    CString unique;
    // When no unique name can be made, the object keeps the name it has and is still placed.
    if (SUCCEEDED(runManager_->MakeUniqueName(run->tag, name, className, unique)))
      run->SetAttribute(ATTR_NAME, unique, nullptr);
    if (run->kind == RUN_OBJECT_ELEMENT) runManager_->PrepareRun(run);
  }
  return DocEditContext::PlaceObject(run);
}

void SpliceRangeContext::ResultEndsFollow(Run* run, int firstOffset, int secondOffset) {
  for (RunPos* end : {&resultRange_.start, &resultRange_.end}) {
    if (end->run == run && (end->offset == firstOffset || end->offset == secondOffset)) *end = insertPos_;
  }
}

int SpliceRangeContext::EnterContainer(Run* run) {
  if (!skipNext_ && !SameClassSpanAtPos(run, insertPos_)) return DocEditContext::EnterContainer(run);
  skipNext_ = false;
  // The source level is entered although no copy is opened for it. Remembering the run in passed_
  // tells LeaveContainer that there is nothing to close in the page; a stack is needed because
  // dropped elements may be nested.
  ++walkDepth_;
  ResultEndsFollow(run, kOffsetBefore, kOffsetInsideStart);
  return passed_.Push(run);
}

int SpliceRangeContext::LeaveContainer(Run* run) {
  if (passed_.Count() > 0 && passed_.Top() == run) {
    passed_.Pop();
    --walkDepth_;
    ResultEndsFollow(run, kOffsetAfter, kOffsetInsideEnd);
    return 1;
  }
  Run* copy = insertPos_.GetContainer();
  RunPos ahead = insertPos_;
  ahead.NormalizeForward();
  if (copy && !(ahead.run == copy && ahead.offset == kOffsetInsideEnd)) {
    // Content still follows in the container the copy is closed in: it is
    // split so that what comes next is placed after it.
    RunPos at = insertPos_;
    // With two P elements pasted into the middle of "onetwo", the first merges and leaves "two"
    // behind "onenew" in the same P. Splitting moves "two" into a P of its own, so the second
    // pasted P can go between them.
    if (!InsideAffected(copy) || !SplitUpTo(copy, at, FALSE)) return 0;
    insertPos_.Set(copy, kOffsetInsideEnd);
  }
  return DocEditContext::LeaveContainer(run);
}
