/*
 * Carries out the basic moves of an edit on the run tree: insert, move, clone, split and free a
 * run, repairing the working, affected and result ranges and the insertion position along the way.
 * The factory changes the runs but knows nothing of the ranges, so a change made through it
 * directly would leave them stale. MoveRunToInsertPos notes where the ends lie, detaches the run,
 * passes it to InsertRun and then settles the ends on its new place. CloneToInsertPos goes through
 * InsertRun too, so a subclass that overrides it changes both.
 */
#include "engine/edit/contexts/edit_context.h"

#include "engine/model/history/reformat_settings.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/text_run_queries.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/markup_lexing/entity_encoder.h"

bool IsLibraryItemRun(const Run* run) { return run && run->kind == RUN_ELEMENT && run->tag == TAG_QV_LIBITEM; }

namespace {

// A start leaving a run goes before it, an end after it.
void MoveOffSubtree(RunPos& pos, Run* run, bool isStart) {
  if (pos.run != run && !pos.IsWithin(run)) return;
  if (isStart)
    pos.SetBeforeRun(run);
  else
    pos.SetAfterRun(run);
}

// After a text run was split: a start at the split point goes with the
// tail, an end there stays with the head, so that each keeps the characters
// it bounds; a caret stays one place.
void FollowTextSplit(RunRange& range, Run* run, Run* tail, int offset) {
  // Asked before the start moves, since afterwards a caret's ends would no longer compare equal.
  // With "abcdef" split at 2, a range from 2 to 4 becomes 0 to 2 in the tail, while a range from 0
  // to 2 keeps its end at 2 in the head.
  const bool collapsed = range.start == range.end;
  range.start.AdjustForSplit(run, tail, offset, true);
  if (collapsed)
    range.end = range.start;
  else
    range.end.AdjustForSplit(run, tail, offset, false);
}

}  // namespace

// All three ranges begin as the given range. ready_ stays 0 here, so Validate fails until a
// derived constructor sets it.
BaseEditContext::BaseEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                 CorvelRunManager* runManager, const RunRange& range)
    : rules_(rules),
      encoder_(encoder),
      factory_(factory),
      runManager_(runManager),
      workingRange_(range),
      affectedRange_(range),
      resultRange_(range),
      heuristicVersion_(GetHeuristicVersion()) {
  cursor_.Init();
}

BaseEditContext::~BaseEditContext() { cursor_.Free(); }

HRESULT BaseEditContext::Validate() { return ready_ ? S_OK : E_FAIL; }

HRESULT BaseEditContext::GetAffectedRange(RunRange* range) {
  if (range) *range = affectedRange_;
  return S_OK;
}

void BaseEditContext::GetResultRange(RunRange* range) {
  if (range) *range = resultRange_;
}

int BaseEditContext::InsertCharSet() const { return EncodingCharSet(encoder_.GetCodePage()); }

int BaseEditContext::InsertRun(Run* run) {
  // The factory splits or grows a text run it inserts into without knowing
  // of the ranges; their ends in that run are brought along here.
  Run* host = insertPos_.run && insertPos_.run->IsText() ? insertPos_.run : nullptr;
  int at = 0;
  int oldLength = 0;
  if (host) {
    oldLength = TextLength(host);
    at = insertPos_.EffectiveOffset();
    // A negative effective offset counts as the end of the text, so from here on the offset is a
    // plain character index.
    if (at < 0) at = oldLength;
    // kOffsetAfter means the end of whatever the host holds, so it would slide past text merged in
    // behind it. As a number, 2 in "XY", it stays with the old characters.
    for (RunRange* range : {&workingRange_, &affectedRange_, &resultRange_})
      for (RunPos* end : {&range->start, &range->end})
        if (end->run == host && end->offset == kOffsetAfter) end->offset = oldLength;
  }
  // Asked now because a run that merges is freed by the insertion.
  const bool libraryItem = IsLibraryItemRun(run);
  const int result = factory_.InsertRunAtPos(insertPos_, run, InsertCharSet());
  if (result < 0) return result;
  if (host && result == 1) {
    // Ends past the insertion offset shift by what the host gained; an end exactly at it stays in
    // front of the new text. Merging "cd" at 1 into "XY" moves an end at 2 to 4.
    const int grown = TextLength(host) - oldLength;
    for (RunRange* range : {&workingRange_, &affectedRange_, &resultRange_})
      for (RunPos* end : {&range->start, &range->end})
        if (end->run == host && end->offset > at) end->offset += grown;
  } else if (host && at > 0 && at < oldLength) {
    // An insertion strictly inside the host splits it around the run, so the run's next sibling is
    // the host's tail.
    Run* tail = run->NextRaw();
    for (RunRange* range : {&workingRange_, &affectedRange_, &resultRange_})
      for (RunPos* end : {&range->start, &range->end}) end->AdjustForSplit(host, tail, at, false);
  }
  // A library item is placed whole: what follows goes after it.
  if (libraryItem) insertPos_.Set(run, kOffsetAfter);
  return result;
}

// How one result-range boundary on a moved run follows it.
struct BaseEditContext::ResultFollow {
  enum Mode { kNone, kIntoText, kStay, kInsertBefore, kInsertAfter };
  Mode mode[2] = {kNone, kNone};
  int remembered[2] = {0, 0};
  bool stepIn[2] = {false, false};
  RunPos insertBefore;
};

void BaseEditContext::FollowBeforeMove(Run* run, ResultFollow& follow) {
  follow.insertBefore = insertPos_;
  RunPos* ends[2] = {&resultRange_.start, &resultRange_.end};
  const bool intoText = insertPos_.run && insertPos_.run->IsText();
  for (int i = 0; i < 2; ++i) {
    RunPos& end = *ends[i];
    if (end.run != run) continue;
    if (run->IsText() && intoText) {
      // Whether the texts will merge is not known yet. The end waits at the insertion offset,
      // where InsertRun leaves it, and its own offset is kept aside.
      follow.mode[i] = ResultFollow::kIntoText;
      follow.remembered[i] = end.EffectiveOffset() < 0 ? 0 : end.EffectiveOffset();
      end.Set(insertPos_.run,
              insertPos_.EffectiveOffset() < 0 ? TextLength(insertPos_.run) : insertPos_.EffectiveOffset());
    } else if (run->IsText() || run->kind == RUN_EMPTY_TAG) {
      follow.mode[i] = ResultFollow::kStay;
      end.offset = end.EffectiveOffset();
    } else {
      // The start takes the position from before the insertion and the end the one after it, so
      // that the result encloses the moved run.
      follow.mode[i] = i == 0 ? ResultFollow::kInsertBefore : ResultFollow::kInsertAfter;
      follow.stepIn[i] = run->IsContainer() && end.offset == kOffsetInsideStart;
    }
  }
}

void BaseEditContext::FollowAfterMove(Run* run, int inserted, ResultFollow& follow) {
  RunPos* ends[2] = {&resultRange_.start, &resultRange_.end};
  for (int i = 0; i < 2; ++i) {
    RunPos& end = *ends[i];
    switch (follow.mode[i]) {
      case ResultFollow::kIntoText:
        // After a merge the run is gone and its offsets count from the insertion offset: an end 1
        // into "cd", merged at 2 into "XY", lands at 3. Otherwise the run lives on and the end
        // returns to it.
        if (inserted == 1)
          end.offset += follow.remembered[i];
        else
          end.Set(run, follow.remembered[i]);
        break;
      case ResultFollow::kInsertBefore:
        end = follow.insertBefore;
        if (follow.stepIn[i]) end.MoveForward();
        break;
      case ResultFollow::kInsertAfter: end = insertPos_; break;
      default: break;
    }
  }
}

int BaseEditContext::MoveRunToInsertPos(Run* run) {
  if (!run) return E_INVALIDARG;
  if (insertPos_.run == run) insertPos_.SetBeforeRun(run);
  // A run cannot go inside itself.
  if (!insertPos_.run || insertPos_.IsWithin(run)) return E_FAIL;

  const RunPos savedInsert = insertPos_;
  const RunRange savedResult = resultRange_;
  // Read before Detach cuts these links; prev is null when the run was the first child.
  Run* parent = run->parent;
  Run* prev = run->PrevRaw();
  Run* host = insertPos_.run->IsText() ? insertPos_.run : nullptr;
  // Kept because InsertRun moves the position.
  const int hostOffset = host ? insertPos_.EffectiveOffset() : 0;

  // Should the run merge into the host text and be freed, the working and
  // affected ends on it follow into the host at these offsets.
  RunPos* endsOnRun[4] = {};
  int endOffsets[4] = {};
  int endCount = 0;
  if (host && run->IsText()) {
    for (RunRange* range : {&workingRange_, &affectedRange_}) {
      for (RunPos* end : {&range->start, &range->end}) {
        if (end->run != run) continue;
        endsOnRun[endCount] = end;
        endOffsets[endCount++] = end->EffectiveOffset() < 0 ? 0 : end->EffectiveOffset();
      }
    }
  }

  ResultFollow follow;
  FollowBeforeMove(run, follow);
  run->Detach();
  const int inserted = InsertRun(run);
  if (inserted < 0) {
    // Nothing may be lost: the run goes back where it was.
    if (parent) parent->InsertChildAfter(run, prev);
    insertPos_ = savedInsert;
    // FollowBeforeMove may already have put result ends on the host, and only the saved copy
    // undoes that.
    resultRange_ = savedResult;
    return inserted;
  }
  if (inserted == 1) {
    const int base = hostOffset < 0 ? 0 : hostOffset;
    // The merged run is freed by now, so these ends must leave it. Ends at 0 and 2 of "cd" merged
    // at 2 become 2 and 4 in the host.
    for (int i = 0; i < endCount; ++i) endsOnRun[i]->Set(host, base + endOffsets[i]);
  }
  FollowAfterMove(run, inserted, follow);
  return inserted;
}

HRESULT BaseEditContext::CloneToInsertPos(Run* run, Run** clone) {
  if (!clone) return E_INVALIDARG;
  *clone = nullptr;
  if (!run) return E_INVALIDARG;
  Run* copy = nullptr;
  if (FAILED(factory_.Clone(run, &copy, FALSE)) || !copy) return E_FAIL;
  const int inserted = InsertRun(copy);
  if (inserted < 0) {
    factory_.Free(copy);
    return inserted;
  }
  // Only the opening ends follow here. Ends inside the run's end or after it wait for
  // MoveResultEndsToCopy, when the content has moved as well.
  for (RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && (end->offset == kOffsetBefore || end->offset == kOffsetInsideStart)) end->run = copy;
  *clone = copy;
  return S_OK;
}

Run* BaseEditContext::SplitTextRun(Run* run, int offset) {
  if (!run || !run->IsText()) return nullptr;
  Run* tail = factory_.SplitText(run, offset);
  if (!tail) return nullptr;
  for (RunRange* range : {&workingRange_, &affectedRange_, &resultRange_}) FollowTextSplit(*range, run, tail, offset);
  insertPos_.AdjustForSplit(run, tail, offset, false);
  return tail;
}

Run* BaseEditContext::SplitUpTo(Run* top, RunPos& pos, BOOL force) {
  // Climbing past the top would split every ancestor on the way.
  if (!top || !pos.run || !pos.IsWithin(top)) return nullptr;
  for (;;) {
    if (!pos.run) return nullptr;
    // Found before the split, which moves pos. A position before or after a container belongs to
    // its parent, and this is how the next pass climbs one level.
    Run* container =
        pos.run->IsContainer() && pos.offset != kOffsetBefore && pos.offset != kOffsetAfter ? pos.run : pos.run->parent;
    if (!container) return nullptr;
    RunRange textSplit;
    Run* second = factory_.SplitAtPos(pos, force, &textSplit);
    // Levels split in earlier passes stay split when a later one fails.
    if (!second) return nullptr;
    for (RunRange* range : {&workingRange_, &affectedRange_, &resultRange_}) {
      if (textSplit.type) FollowTextSplit(*range, textSplit.start.run, textSplit.end.run, textSplit.start.offset);
      // The close of the container now belongs to its second half, so ends there follow. They stay
      // when the split gives back the container itself.
      for (RunPos* end : {&range->start, &range->end}) {
        if (second != container && end->run == container &&
            (end->offset == kOffsetInsideEnd || end->offset == kOffsetAfter))
          end->run = second;
      }
    }
    if (textSplit.type)
      insertPos_.AdjustForSplit(textSplit.start.run, textSplit.end.run, textSplit.start.offset, false);
    if (container == top) return second;
  }
}

// Must run while the run is still linked, since the new places are found from where it stands. A
// range wholly inside the run comes to enclose its place.
void BaseEditContext::MoveOffSubtreeOf(Run* run) {
  if (insertPos_.run == run || insertPos_.IsWithin(run)) insertPos_.SetBeforeRun(run);
  for (RunRange* range : {&workingRange_, &resultRange_, &affectedRange_}) {
    MoveOffSubtree(range->start, run, true);
    MoveOffSubtree(range->end, run, false);
  }
}

void BaseEditContext::DeleteRun(Run* run) {
  if (!run) return;
  MoveOffSubtreeOf(run);
  factory_.Free(run);
}

bool BaseEditContext::DeleteIfEmpty(Run* run) {
  if (!run || !run->HasNoChildren()) return false;
  // Only the result range can keep an empty run alive; DeleteRun moves the other ends off it.
  for (const RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && (end->offset == kOffsetInsideStart || end->offset == kOffsetInsideEnd)) return false;
  DeleteRun(run);
  return true;
}

void BaseEditContext::MoveResultEndsToCopy(Run* run, Run* copy) {
  if (!run || !copy || run == copy) return;
  for (RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && (end->offset == kOffsetAfter || end->offset == kOffsetInsideEnd)) end->run = copy;
}
