// The range questions other parts of the editor ask of the built set.
#include <algorithm>

#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/selection/selection_iterator.h"
#include "templates/regions/locked_region_set.h"
#include "templates/regions/range_relations.h"

namespace {

// Compares a caller's range with the regions and objects of the built set, to report what it meets
// or to move its ends. Regions are only the locked stretches, while an object's range also spans
// the editable content within it, so the two kinds of question can differ for one range. Most
// queries answer false while editPending_ is set, which then means unknown rather than free. Exact
// matches need both sides normalized, because one place can be written as different positions.
RunRange Normalized(const RunRange& range) {
  RunRange normal = range;
  normal.start.Normalize();
  normal.end.NormalizeForward();
  return normal;
}

}  // namespace

bool LockedRegionSet::IsTranslatorLock(const LockedObject& object) const {
  const Run* start = object.range.start.run;
  return start && start->kind == RUN_EMPTY_TAG && start->tag == TAG_QV_BEGINLOCK;
}

// out is written only on a hit and may be null. With all it grows into one span, which also takes
// in editable content between the regions met.
bool LockedRegionSet::CollectIntersecting(const RunRange& range, RunRange* out, bool all) const {
  if (editPending_ || regions_.empty()) return false;
  ScopedRunCursor cursor;
  bool met = false;
  for (const LockedRegion& region : regions_) {
    if (!Meets(*cursor, range, region.range)) continue;
    if (!all) {
      if (out) *out = region.range;
      return true;
    }
    if (out && met) out->Merge(region.range);
    if (out && !met) *out = region.range;
    met = true;
  }
  return met;
}

bool LockedRegionSet::CollectIntersecting(const RunRange& range, std::vector<Run*>* found) const {
  if (editPending_ || regions_.empty()) return false;
  ScopedRunCursor cursor;
  bool met = false;
  for (const LockedRegion& region : regions_) {
    if (!Meets(*cursor, range, region.range)) continue;
    met = true;
    if (!found || region.objectIndex < 0 || region.objectIndex >= static_cast<int>(objects_.size())) continue;
    Run* object = objects_[region.objectIndex].range.start.run;
    // One object can own several regions, so its start run is listed only once.
    if (std::find(found->begin(), found->end(), object) == found->end()) found->push_back(object);
  }
  return met;
}

// Also true for a range in an editable region of an instance, which CollectIntersecting would not
// report.
bool LockedRegionSet::RangeTouchesLockedObject(const RunRange& range) const {
  if (editPending_ || regions_.empty()) return false;
  ScopedRunCursor cursor;
  return std::any_of(objects_.begin(), objects_.end(),
                     [&](const LockedObject& object) { return Meets(*cursor, range, object.range); });
}

bool LockedRegionSet::FindLockedObjectAtRange(RunRange* range, bool snap) const {
  const RunRange wanted = Normalized(*range);
  for (const LockedObject& object : objects_) {
    if (!IsTranslatorLock(object)) continue;
    const RunRange ends = Normalized(object.range);
    if (!(ends.start == wanted.start) || !(ends.end == wanted.end)) continue;
    // The caller gets the object's own ends, not the normalized ones used for the comparison.
    if (snap) *range = object.range;
    return true;
  }
  return false;
}

bool LockedRegionSet::ExtendRangeOverLockedObjects(RunRange* range) {
  if (editPending_) return false;
  ScopedRunCursor cursor;
  bool met = false;
  for (const LockedObject& object : objects_) {
    if (!IsTranslatorLock(object) || object.unremovable || !Meets(*cursor, *range, object.range)) continue;
    // The widened range is what the next object is tested against: 15 to 25 with locks at 10 to 20
    // and 24 to 30 ends as 10 to 30.
    range->Merge(object.range);
    met = true;
  }
  return met;
}

// While an edit is pending the objects may name runs it freed.
bool LockedRegionSet::ShrinkRangeOutOfLockedObjects(RunRange* range) const {
  if (editPending_) return false;
  ScopedRunCursor cursor;
  bool met = false;
  for (const LockedObject& object : objects_) {
    if (!IsTranslatorLock(object) || object.unremovable) continue;
    const int code = cursor->CompareRanges(*range, object.range, false);
    if (code == kRangeBefore || code == kRangeAfter || code == kRangeCompareFailed) continue;
    met = true;
    // Only a partial overlap is cut back: 10 to 25 against a lock at 20 to 30 becomes 10 to 20. A
    // range that equals, contains or lies inside the lock stays as it is, though the result is
    // still true.
    if (code == kRangeOverlapsStart) range->end = object.range.start;
    if (code == kRangeOverlapsEnd) range->start = object.range.end;
  }
  return met;
}

bool LockedRegionSet::IsObjectSelectionEditable(const RunRange& range) {
  if (!range.QuerySelectedObject(0)) return false;
  SelectionIterator parts(range);
  for (RunRange part; parts.Iterate(&part, nullptr);) {
    // Works on a copy of each part, so nothing moves for the caller. With direction 0 a part lying
    // inside a locked region fails, and so does any part while an edit is pending.
    if (ClipRangeToEditable(&part, 0, 0, 0, 0) == kClipImpossible) return false;
  }
  return true;
}
