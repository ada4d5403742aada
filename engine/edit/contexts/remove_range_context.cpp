/*
 * Removes the contents of a range in up to two walks that share one set of hooks, with deleting_
 * choosing whether a hook deletes or moves. The constructor widens the working range, records the
 * block and list around each end and derives the affected range; Apply depends on all of that. The
 * first walk deletes. When the two blocks differ, Join points workingRange_ at the rest of the end
 * block and walks again, moving runs. Both walks use insertPos_, the depth counters and entered_,
 * so each sets them up before WalkRange. Emptied lists are removed last, before the result is
 * collapsed.
 */
#include "engine/edit/contexts/remove_range_context.h"

#include "engine/edit/contexts/select_group_widening.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/id_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

const int kListTags[] = {TAG_UL, TAG_OL, TAG_MENU, TAG_DIR, TAG_DL, kIdListEnd};
const int kListItemTags[] = {TAG_LI, TAG_DT, TAG_DD, kIdListEnd};

bool IsListRun(const Run* run) { return run && run->kind == RUN_ELEMENT && IdListContains(run->tag, kListTags); }

// Template and library markup is never taken apart by a deletion.
bool IsTemplateOrLibraryMarkup(const Run* run) { return run->IsTemplateMarkup() || IsLibraryItemRun(run); }

// The containers between the position and BODY.
int DepthBelowBody(const RunPos& pos) {
  // A position directly in a P inside a DIV under BODY gives 2. Without a BODY above it, every
  // ancestor counts.
  int depth = 0;
  for (const Run* up = pos.GetContainer(); up && !(up->kind == RUN_ELEMENT && up->tag == TAG_BODY); up = up->parent)
    ++depth;
  return depth;
}

// The outermost element between the position and block (exclusive) that is
// not template or library markup; null when there is none.
Run* OutermostBelow(const RunPos& pos, const Run* block) {
  Run* outer = nullptr;
  for (Run* up = pos.GetContainer(); up && up != block; up = up->parent)
    if (up->kind == RUN_ELEMENT && !IsTemplateOrLibraryMarkup(up)) outer = up;
  return outer;
}

}  // namespace

RemoveRangeContext::RemoveRangeContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                       ICorvelRunFactory& factory, CorvelRunManager* runManager, const RunRange& range,
                                       const RunRange& result, CorvelDoc* doc, bool extend, Run** removedList)
    : DocEditContext(rules, encoder, factory, runManager, range), removedList_(removedList) {
  // Comes before the early return below, because the destructor frees entered_ in any case.
  entered_.Init();
  // Compared with the range as passed, before any widening, so a caller that gives the same range
  // twice gets a collapsed result even if the working range grows.
  collapseResult_ = result == range;
  if (!collapseResult_) resultRange_ = result;
  if (extend) WidenOverGroupsAndLockedObjects(doc);
  // Leaves ready_ unset, which makes Apply return E_FAIL without touching the document.
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  StartBeforeObjectTakenWhole();
  workingRange_.start.Normalize();
  workingRange_.end.NormalizeForward();
  rangeType_ = workingRange_.type;
  // Looked up after the ends have been normalized. Whether these two blocks are equal later
  // decides if Apply joins, so a null on both sides counts as the same block.
  startBlock_ = workingRange_.start.FindEnclosingTagInSet(rules.BlockTags(), false);
  endBlock_ = workingRange_.end.FindEnclosingTagInSet(rules.BlockTags(), false);
  startList_ = workingRange_.start.FindEnclosingTagInSet(kListTags, false);
  endList_ = workingRange_.end.FindEnclosingTagInSet(kListTags, false);
  ComputeAffectedRange(doc);
  ready_ = 1;
}

RemoveRangeContext::~RemoveRangeContext() { entered_.Free(); }

void RemoveRangeContext::WidenOverGroupsAndLockedObjects(CorvelDoc* doc) {
  ExtendRangeOverSelectGroups(&workingRange_, doc);
  LockedRegionQueries* locked = doc ? doc->GetLockedRegionSet() : nullptr;
  // If no locked object widened the range, the groups need no second pass.
  if (!locked || !locked->ExtendRangeOverLockedObjects(&workingRange_)) return;
  // A locked object may reach into another group, and that group over
  // another locked object.
  for (;;) {
    const RunRange before = workingRange_;
    if (!ExtendRangeOverSelectGroups(&workingRange_, doc) || workingRange_ == before) break;
  }
  locked->ExtendRangeOverLockedObjects(&workingRange_);
}

void RemoveRangeContext::StartBeforeObjectTakenWhole() {
  Run* outermost = nullptr;
  // Climbs to the root instead of stopping at the first match, so nested objects give the
  // outermost. A range that also ends inside that object keeps its start.
  for (Run* up = workingRange_.start.GetContainer(); up; up = up->parent)
    if (up->kind == RUN_OBJECT_ELEMENT || IsLibraryItemRun(up)) outermost = up;
  if (outermost && !workingRange_.end.IsWithin(outermost)) workingRange_.start.Set(outermost, kOffsetBefore);
}

void RemoveRangeContext::ComputeAffectedRange(CorvelDoc* doc) {
  affectedRange_ = workingRange_;
  if (startBlock_ == endBlock_) {
    // Text runs are taken whole: deleting offsets 3 to 7 of one run affects everything from before
    // that run to after it.
    if (affectedRange_.start.run->IsText()) affectedRange_.start.offset = kOffsetBefore;
    if (affectedRange_.end.run->IsText()) affectedRange_.end.offset = kOffsetAfter;
  } else {
    affectedRange_.start = AffectedStartAcrossBlocks();
    affectedRange_.end = AffectedEndAcrossBlocks();
  }
  WidenOverLists();
  LockedRegionQueries* locked = doc ? doc->GetLockedRegionSet() : nullptr;
  // Done after the block and list widening, so the clip has the last word on both ends.
  if (locked) locked->ClipRangeToLockedObjects(&affectedRange_);
}

HRESULT RemoveRangeContext::GetAffectedRange(RunRange* range) {
  const HRESULT result = DocEditContext::GetAffectedRange(range);
  if (!range || !range->start.run || !range->end.run) return result;
  // Changes the caller's range only. Join walks up to affectedRange_.end, which must not take in
  // the neighbouring text.
  RunPos& start = range->start;
  if (start.offset == kOffsetBefore || (start.run->IsText() && start.offset == 0))
    if (Run* previous = start.run->PrevRaw(); previous && previous->IsText()) start.Set(previous, kOffsetBefore);
  RunPos& end = range->end;
  if (end.offset == kOffsetAfter || (end.run->IsText() && end.offset >= end.run->AsText()->length))
    if (Run* next = end.run->NextRaw(); next && next->IsText()) end.Set(next, kOffsetAfter);
  return result;
}

// A block that is not a block container is affected from before it. In a block container only the
// outermost element around the position is taken, or else the run itself, so earlier siblings stay
// out of the range.
RunPos RemoveRangeContext::AffectedStartAcrossBlocks() const {
  RunPos pos = workingRange_.start;
  if (!startBlock_) return pos;
  if (!rules_.IsBlockContainerTag(startBlock_->tag)) return RunPos{startBlock_, kOffsetBefore};
  if (Run* outer = OutermostBelow(pos, startBlock_)) return RunPos{outer, kOffsetBefore};
  pos.Normalize();
  if (pos.offset != kOffsetAfter && pos.run != startBlock_) pos.offset = kOffsetBefore;
  return pos;
}

RunPos RemoveRangeContext::AffectedEndAcrossBlocks() const {
  RunPos pos = workingRange_.end;
  if (!endBlock_) return pos;
  if (!rules_.IsBlockContainerTag(endBlock_->tag)) return RunPos{endBlock_, kOffsetAfter};
  if (Run* outer = OutermostBelow(pos, endBlock_)) pos.Set(outer, kOffsetAfter);
  pos.NormalizeForward();
  // Inline content that follows on the same line goes with the join.
  while (pos.run && pos.offset == kOffsetBefore && pos.run != pos.GetContainer() &&
         rules_.IsInlineTag(NestingTagOf(rules_, pos.run))) {
    pos.SetAfterRun(pos.run);
    pos.NormalizeForward();
  }
  // The end stays inside BODY and table cells here, because it is also where the moving walk of
  // Join ends.
  if (pos.run == endBlock_ && pos.offset == kOffsetInsideEnd && endBlock_->tag != TAG_BODY &&
      endBlock_->tag != TAG_TD && endBlock_->tag != TAG_TH)
    pos.Set(endBlock_, kOffsetAfter);
  return pos;
}

void RemoveRangeContext::WidenOverLists() {
  if (!startList_ && !endList_) return;
  Run* startItem = workingRange_.start.FindEnclosingTagInSet(kListItemTags, false);
  Run* endItem = workingRange_.end.FindEnclosingTagInSet(kListItemTags, false);
  // A deletion inside one list item leaves the list out of the affected range. One that runs from
  // one item into the next takes the list from before to after.
  if (startList_ == endList_ && startItem && startItem == endItem) return;
  // The IsWithin tests keep an end that already lies outside its list from being pulled back to
  // it.
  if (startList_ && affectedRange_.start.IsWithin(startList_)) affectedRange_.start.Set(startList_, kOffsetBefore);
  if (endList_ && affectedRange_.end.IsWithin(endList_)) affectedRange_.end.Set(endList_, kOffsetAfter);
  // Works on a copy, so skipping blank text changes the affected start only if a list turns out to
  // begin there, such as an outer list whose first content is the inner one.
  RunPos start = affectedRange_.start;
  start.Normalize();
  start.SkipBlankText();
  if (IsListRun(start.run) && start.offset == kOffsetInsideStart) affectedRange_.start.Set(start.run, kOffsetBefore);
  RunPos end = affectedRange_.end;
  end.NormalizeForward();
  end.SkipBlankTextForward();
  if (IsListRun(end.run) && end.offset == kOffsetInsideEnd) affectedRange_.end.Set(end.run, kOffsetAfter);
}

HRESULT RemoveRangeContext::Apply() {
  if (!ready_) return E_FAIL;
  // Set before the walk, because EnterContainer and DeletingLeave shift result ends that name a
  // container they pass.
  if (collapseResult_) resultRange_ = RunRange(workingRange_.start, workingRange_.start, 2);

  // The deleting walk.
  SetInsertPos(workingRange_.start);
  copyDepth_ = walkDepth_ = DepthBelowBody(insertPos_);
  scanState_ = SCAN_PLACE;
  deleting_ = true;
  entered_.Clear();
  WalkRange();
  if (rangeType_ == 2 && collapseResult_) resultRange_ = RunRange(workingRange_.end, workingRange_.end, 2);
  deleting_ = false;

  if (!failed_) {
    if (startBlock_ == endBlock_) {
      // Nothing deleted within one block means nothing was done. Across blocks this exit is not
      // taken, since the join alone can still be a change.
      if (!changed_) {
        CollapseResult(resultRange_.start);
        return E_FAIL;
      }
      RunPos start = workingRange_.start;
      RunPos end = workingRange_.end;
      start.Normalize();
      end.NormalizeForward();
      // Handles a kept head and tail left as two text runs, such as "ab" with start offset 2 and
      // "gh" with end offset 0: the tail is moved up to the end of the head. A single run is
      // excluded, as it would be moved onto itself.
      if (start.run && end.run && start.run != end.run && start.run->IsText() && end.run->IsText() && end.offset == 0 &&
          start.offset == start.run->AsText()->length) {
        SetInsertPos(start);
        if (MoveRunToInsertPos(end.run) < 0) failed_ = true;
      }
    } else if (!Join()) {
      failed_ = true;
    }
  }
  if (changed_) RemoveEmptiedLists();
  CollapseResult(resultRange_.start);
  if (failed_) return E_FAIL;
  return changed_ ? S_OK : E_FAIL;
}

bool RemoveRangeContext::Join() {
  // Out of the containers the end stands at the start of, inside the end
  // block: the rest of that block is what moves.
  RunPos join = workingRange_.end;
  while (endBlock_ && join.run && join.run != endBlock_ && join.IsWithin(endBlock_) && join.run->IsContainer() &&
         join.offset == kOffsetInsideStart)
    join.Set(join.run, kOffsetBefore);
  // Steps out of containers the start stands at the end of, so text joined after a B at the end of
  // the start block does not land inside the B.
  RunPos point = workingRange_.start;
  while (startBlock_ && point.run && point.run != startBlock_ && point.IsWithin(startBlock_) &&
         point.run->IsContainer() && point.offset == kOffsetInsideEnd)
    point.Set(point.run, kOffsetAfter);
  point.Normalize();
  workingRange_ = RunRange(join, affectedRange_.end, workingRange_.type ? workingRange_.type : 2);

  // No move is needed when the start block also holds the remaining content and the join point
  // follows a block or opens a container: that content already begins a line of its own. Content
  // of an end list that does not hold the point still has to be moved out.
  if (startBlock_ && rules_.IsBlockContainerTag(startBlock_->tag) && workingRange_.start.IsWithin(startBlock_) &&
      (!endList_ || point.IsWithin(endList_))) {
    const bool afterBlock = point.offset == kOffsetAfter && point.run != point.GetContainer() &&
                            !rules_.IsInlineTag(NestingTagOf(rules_, point.run)) &&
                            !(point.run->kind == RUN_EMPTY_TAG && rules_.IsParagraphBreaker(point.run->tag));
    const bool atContainerStart = point.run && point.run->IsContainer() && point.offset == kOffsetInsideStart;
    if (afterBlock || atContainerStart) return true;
  }

  if (collapseResult_) resultRange_ = RunRange(point, point, 2);
  SetInsertPos(point);
  copyDepth_ = DepthBelowBody(point);
  // The depths are set separately because source and target now differ: copyDepth_ belongs to the
  // join point, walkDepth_ to the content being moved.
  walkDepth_ = DepthBelowBody(workingRange_.start);
  scanState_ = SCAN_PLACE;
  entered_.Clear();
  WalkRange();
  return !failed_;
}

int RemoveRangeContext::OnEmptyRange() {
  // An empty moving walk still counts as a change, so Apply can return S_OK after a join that had
  // nothing to move.
  if (!deleting_) changed_ = true;
  return 1;
}

// Nesting rules matter only to the moving walk; the deleting walk must reach every run, whatever
// could stand at the insertion position.
bool RemoveRangeContext::CanPlace(Run* run) { return deleting_ || DocEditContext::CanPlace(run); }

int RemoveRangeContext::OnRefused(Run*, int) {
  // What may not stand at the join point stays where it was.
  stepResult_ = kWalkStop;
  return 1;
}

// Returns 1 even when the move fails. The failure travels through failed_, scanState_ and
// stepResult_, which stop the walk.
int RemoveRangeContext::PlaceLeaf(Run* run) {
  stepResult_ = kWalkContinue;
  if (deleting_) {
    DeleteRun(run);
    changed_ = true;
    return 1;
  }
  if (MoveRunToInsertPos(run) < 0) {
    failed_ = true;
    scanState_ = SCAN_STOPPED;
    stepResult_ = kWalkStop;
    return 1;
  }
  changed_ = true;
  return 1;
}

int RemoveRangeContext::EnterContainer(Run* run) {
  if (!entered_.Push(run)) {
    failed_ = true;
    return 0;
  }
  if (!deleting_) {
    if (!DocEditContext::EnterContainer(run)) {
      // Takes the push back, so entered_ lists only containers that were really opened.
      entered_.Pop();
      failed_ = true;
      return 0;
    }
    changed_ = true;
    return 1;
  }
  // Nothing is inserted while deleting, but the position follows the walk so that result ends at
  // the container's front can be moved out before it.
  insertPos_.Set(run, kOffsetBefore);
  for (RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && (end->offset == kOffsetBefore || end->offset == kOffsetInsideStart)) *end = insertPos_;
  ++walkDepth_;
  return 1;
}

int RemoveRangeContext::LeaveContainer(Run* run) {
  if (deleting_)
    DeletingLeave(run);
  else
    MovingLeave(run);
  return 1;
}

// For a range from the middle of one P, over a second, into a third: the first was never entered
// and stays, the second is entered and left and goes once empty, the third is entered but not left
// and remains for Join.
void RemoveRangeContext::DeletingLeave(Run* run) {
  insertPos_.Set(run, kOffsetAfter);
  for (RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && (end->offset == kOffsetAfter || end->offset == kOffsetInsideEnd)) *end = insertPos_;
  --walkDepth_;
  Run** slot = entered_.Find(run, nullptr);
  // A container that was open where the range began stays.
  if (!slot) return;
  entered_.RemoveAt(slot);
  // Must precede DeleteIfEmpty, which may remove the run a result end still names.
  if (!collapseResult_) MoveResultOffEmptied(run);
  if (run->HasNoChildren() && DeleteIfEmpty(run)) changed_ = true;
}

void RemoveRangeContext::MovingLeave(Run* run) {
  if (Run** slot = entered_.Find(run, nullptr)) {
    entered_.RemoveAt(slot);
    CloseContainer(run);
  } else {
    insertPos_.Set(run, kOffsetAfter);
    --walkDepth_;
  }
  if (!collapseResult_) MoveResultOffEmptied(run);
  if (run->HasNoChildren()) {
    // Cleared before the delete, because RemoveEmptiedLists, StartBlock and EndBlock would
    // otherwise use a run that is gone.
    if (startList_ == run) startList_ = nullptr;
    if (endList_ == run) endList_ = nullptr;
    if (startBlock_ == run) startBlock_ = nullptr;
    if (endBlock_ == run) endBlock_ = nullptr;
    if (DeleteIfEmpty(run)) changed_ = true;
  }
  // Content in a P directly under BODY starts at depth 1: leaving the P gives 0, leaving BODY
  // gives -1 and ends the walk.
  if (walkDepth_ < 0) {
    scanState_ = SCAN_REFUSED;
    stepResult_ = kWalkStop;
  }
}

void RemoveRangeContext::MoveResultOffEmptied(Run* run) {
  if (!run->HasNoChildren()) return;
  for (RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && end->offset != kOffsetBefore && end->offset != kOffsetAfter) end->SetAfterRun(run);
}

void RemoveRangeContext::RemoveEmptiedLists() {
  Run* start = startList_;
  Run* end = endList_;
  if (start && start->parent && start->IsEmptyContainer()) RemoveList(start, true);
  // The comparison with start keeps a list that held both ends from being removed twice.
  if (end && end != start && end->parent && end->IsEmptyContainer()) RemoveList(end, false);
}

void RemoveRangeContext::RemoveList(Run* list, bool handBack) {
  // A place left on a blank child would name a freed run.
  MoveOffSubtreeOf(list);
  factory_.FreeChildren(list);
  // Only the start list can be handed back; without a place to put it, it is deleted like the end
  // list.
  if (!handBack || !removedList_) {
    DeleteRun(list);
    return;
  }
  list->Detach();
  *removedList_ = list;
}

void RemoveRangeContext::CollapseResult(const RunPos& at) {
  if (!collapseResult_) return;
  RunPos pos = at;
  pos.Normalize();
  AdjustResultForLists(pos);
  resultRange_ = RunRange(pos, pos, 1);
}
