/*
 * Tests and adjusts the two ends of a range without running a walk over its content here.
 * Comparing places in different runs is left to a run cursor, while the other methods look only at
 * the end positions and the data of their runs. Changes are made to the range in place, and the
 * runs stay as they are.
 */
#include "engine/model/names/attr_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/selection_state.h"

namespace {

bool HasInternalAttr(const Run* run, int attrId) {
  return run->IsContainer() && run->internalAttrs.GetValue(attrId, nullptr) != nullptr;
}

}  // namespace

bool RunRange::IsValid() const {
  if (!start.run || !end.run) return false;
  if (start.run->kind < RUN_TEXT || start.run->kind > RUN_OBJECT_ELEMENT) return false;
  if (end.run->kind < RUN_TEXT || end.run->kind > RUN_OBJECT_ELEMENT) return false;
  if (type != 1 && type != 2) return false;
  // Only a reversal within one run is noticed here; IsReversed compares across runs. In a text, 4
  // to 2 is refused, but 4 to -1 passes because -1 is the end.
  return !(start.run == end.run && end.offset >= 0 && end.offset < start.offset);
}

int RunRange::StartOffsetIn(const Run* r) const { return start.run == r ? start.EffectiveOffset() : 0; }

int RunRange::EndOffsetIn(const Run* r) const { return end.run == r ? end.EffectiveOffset() : kOffsetAfter; }

// Both ends are resolved before subtracting: 2 to -1 in a five-character text gives start 2 and
// count 5 - 2 = 3.
void RunRange::OffsetsInRun(const Run* r, int* startOffset, int* count) const {
  *startOffset = StartOffsetIn(r);
  *count = end.run == r ? end.EffectiveOffset() - *startOffset : -1;
}

void RunRange::MoveOffRun(Run* r) {
  if (start.run == r) start.SetBeforeRun(r);
  if (end.run == r) end.SetAfterRun(r);
}

bool RunRange::IsReversed() const {
  ScopedRunCursor cursor;
  int order = 0;
  // A failed Locate also gives false, so false alone does not prove that the ends are in order.
  return cursor->Locate(start, end, &order) && order > 0;
}

void RunRange::Merge(const RunRange& other) {
  ScopedRunCursor cursor;
  // The result tells how this range lies to the other. When it lies before, only the end moves,
  // which takes in the gap; results not listed leave the range unchanged.
  switch (cursor->CompareRanges(*this, other, false)) {
    case kRangeInside: *this = other; break;
    case kRangeBefore:
    case kRangeOverlapsStart: end = other.end; break;
    case kRangeAfter:
    case kRangeOverlapsEnd: start = other.start; break;
    default: break;
  }
}

void RunRange::SkipImpliedTags() {
  // Each pass crosses one implied tag, and normalizing then brings the start to the next one, so
  // nested implied elements are crossed too. The test before each pass stops the start once it
  // meets the end.
  while (!RunPos::SameNormalized(start, end)) {
    Run* r = start.run;
    if (start.offset == kOffsetBefore && HasInternalAttr(r, ATTR_OMIT_START_TAG))
      start.offset = kOffsetInsideStart;
    else if (start.offset == kOffsetInsideEnd && HasInternalAttr(r, ATTR_OMIT_END_TAG))
      start.offset = kOffsetAfter;
    else
      break;
    start.NormalizeForward();
  }
  // The end is moved second, against the start's new place, so it stops there as well.
  while (!RunPos::SameNormalized(start, end)) {
    Run* r = end.run;
    if (end.offset == kOffsetAfter && HasInternalAttr(r, ATTR_OMIT_END_TAG))
      end.offset = kOffsetInsideEnd;
    else if (end.offset == kOffsetInsideStart && HasInternalAttr(r, ATTR_OMIT_START_TAG))
      end.offset = kOffsetBefore;
    else
      break;
    end.Normalize();
  }
}

SelectionState* RunRange::GetObjectSelectionData(int mode) const {
  if (type == 0 || !start.run || start.run != end.run) return nullptr;
  // 0 to 0 or -1 to -1 is a place beside the run and does not select it.
  if (start.offset == end.offset && (start.offset == kOffsetBefore || start.offset == kOffsetAfter)) return nullptr;
  const SelectionRunData* data = start.run->GetSelectionData();
  if (!data) return nullptr;
  return mode ? data->GetStoredState() : data->GetActiveState();
}

int RunRange::QuerySelectedObject(int mode) const {
  const SelectionState* state = GetObjectSelectionData(mode);
  return state && state->HasSeveralParts() ? 1 : 0;
}
