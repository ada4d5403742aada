// Keeping the view's selection out of locked regions as the user moves or
// extends it: the moving end leaves a region on the side it moved to, and a
// selection that cannot leave one takes the region's object whole.
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/id_list.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/text_run_queries.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "templates/regions/locked_region_set.h"
#include "templates/regions/range_relations.h"

namespace {

// Selection kinds of the view.
constexpr int kKindExtendForward = 1;
constexpr int kKindExtendBackward = 2;
constexpr int kKindMoveForward = 3;
constexpr int kKindMoveBackward = 4;
constexpr int kKindNextCell = 5;
constexpr int kKindPreviousCell = 6;
constexpr int kKindDragged = 7;
constexpr int kKindDraggedLines = 8;

// A clip of the widened selection runs on a copy, this many levels deep.
constexpr int kMaxClipDepth = 50;

class SelectionClip {
 public:
  SelectionClip(RunRange& range, const LockedRegion& region, const LockedObject& object, Run* templateRoot)
      : range_(range), region_(region.range), object_(object), templateRoot_(templateRoot) {}

  // Moves the range by the kind; false when the kind leaves it to the
  // widening over the whole object.
  bool Adjust(int kind) {
    switch (kind) {
      case kKindDragged: return Dragged();
      case kKindExtendForward: return ExtendedForward();
      case kKindExtendBackward: return ExtendedBackward();
      case kKindDraggedLines: return DraggedLines();
      default: return false;
    }
  }

  void WidenOverObject() {
    range_.start = object_.range.start;
    range_.end = object_.range.end;
    range_.end.NormalizeForward();
  }

 private:
  bool Has(const RunPos& pos) { return cursor_->LocateRange(range_, pos, true); }
  bool RegionHas(const RunPos& pos) { return cursor_->LocateRange(region_, pos, true); }
  bool ObjectHas(const RunPos& pos) { return cursor_->LocateRange(object_.range, pos, true); }
  const RunPos& MovingEnd() const { return range_.type == 1 ? range_.end : range_.start; }

  bool Dragged() {
    if (object_.unremovable) {
      if (range_.type == 1) {
        range_.start = region_.end;
      } else {
        range_.end = region_.start;
      }
      return true;
    }
    if (!ObjectHas(MovingEnd())) return false;
    const bool startIn = RegionHas(range_.start);
    const bool endIn = RegionHas(range_.end);
    if (startIn == endIn) return false;
    if (startIn) {
      range_.start = region_.end;
    } else {
      range_.end = region_.start;
    }
    return true;
  }

  bool ExtendedForward() {
    if (range_.type == 1 && Has(object_.range.end)) {
      range_.start = object_.range.end;
      return true;
    }
    if ((Has(region_.start) && !Has(object_.range.start)) || (object_.unremovable && Has(object_.range.start))) {
      range_.end = region_.start;
      return true;
    }
    return false;
  }

  bool ExtendedBackward() {
    if (range_.type != 2 && Has(region_.end) && !Has(object_.range.end)) {
      range_.start = region_.end;
      return true;
    }
    if (range_.type != 2 && object_.unremovable && Has(object_.range.end)) {
      range_.start = object_.range.end;
      return true;
    }
    if (range_.type == 2 && Has(object_.range.start)) {
      range_.end = object_.range.start;
      return true;
    }
    return false;
  }

  bool DraggedLines() {
    if (!object_.unremovable && object_.range.start.run != templateRoot_) return false;
    if ((range_.type == 1 && Has(region_.end)) || (range_.type != 1 && !Has(region_.start))) {
      range_.start = region_.end;
    } else {
      range_.end = region_.start;
    }
    return true;
  }

  RunRange& range_;
  const RunRange& region_;
  const LockedObject& object_;
  Run* templateRoot_;
  ScopedRunCursor cursor_;
};

// An end next to an editable region element goes inside it.
bool MoveEndsIntoEditable(CorvelDoc& doc, RunRange* range) {
  bool moved = false;
  for (RunPos* end : {&range->start, &range->end}) {
    if (!end->run || !doc.IsEditableRegionRun(end->run)) continue;
    if (end->offset == kOffsetBefore)
      end->offset = kOffsetInsideStart;
    else if (end->offset == kOffsetAfter)
      end->offset = kOffsetInsideEnd;
    else
      continue;
    moved = true;
  }
  return moved;
}

// A selection left at the inner end of an editable region that ends with a
// text block goes inside that block, where typing continues its text.
void SettleIntoLastBlock(CorvelDoc& doc, RunRange* range) {
  Run* region = range->end.run;
  if (!region || range->end.offset != kOffsetInsideEnd || !doc.IsEditableRegionRun(region)) return;
  Run* last = region->LastChildRaw();
  while (last && IsBlankTaggedText(last)) last = last->PrevRaw();
  if (!last || last->kind != RUN_ELEMENT || !IdListContains(last->tag, WritingTagRules().BlockTags())) return;
  const RunPos blockEnd{last, kOffsetInsideEnd};
  const RunPos afterBlock{last, kOffsetAfter};
  if (!range->IsCollapsed() && !(range->start == blockEnd) && !(range->start == afterBlock)) return;
  range->start = range->end = blockEnd;
}

// Whether from reaches to going forward over nothing but blank text and the
// starts of elements: places a caret cannot be told apart at.
bool ReachesOverBlanksAndStarts(RunPos from, RunPos to) {
  from.NormalizeForward();
  to.NormalizeForward();
  while (from.run) {
    if (from == to) return true;
    Run* run = from.run;
    if (run->IsContainer() && (from.offset == kOffsetBefore || from.offset == kOffsetInsideStart)) {
      from.MoveForward();
    } else if (IsBlankTaggedText(run)) {
      if (to.run == run) return true;
      from.SetAfterRun(run);
    } else {
      return false;
    }
    from.NormalizeForward();
  }
  return false;
}

// A caret the view shows where a locked stretch meets editable content
// stands on the editable side: at the region's edge when nothing visible
// lies between, else at the first place the view's items give at the caret
// outside the region. True when the range changed.
bool SettleAtCaret(RunCursor& cursor, const ViewCaretPlaces& view, RunRange* range, const RunRange& region) {
  bool changed = false;
  if (ReachesOverBlanksAndStarts(region.start, range->start)) {
    range->start = range->end = region.start;
    changed = true;
  }
  if (ReachesOverBlanksAndStarts(range->end, region.end)) {
    range->start = range->end = region.end;
    changed = true;
  }
  if (!Meets(cursor, *range, region)) return changed;
  view.ForEachPlaceAtCaret([&](const RunPos& place) {
    const RunRange at(place, place, 2);
    if (Meets(cursor, at, region)) return false;
    *range = at;
    changed = true;
    return true;
  });
  return changed;
}

}  // namespace

int LockedRegionSet::ClipSelection(RunRange* range, const ViewCaretPlaces* view, int kind, bool objectSelection,
                                   int depth) {
  if ((objectSelection && IsObjectSelectionEditable(*range)) || editPending_ || regions_.empty()) return kClipUnchanged;
  Run* body = BodyOrRoot();
  const RunPos* firstEndInBody = nullptr;
  for (const LockedRegion& region : regions_) {
    if (!IsUnder(region.range.end, body)) continue;
    firstEndInBody = &region.range.end;
    break;
  }
  const bool steady = view && view->CaretAtAnchor() && (range->IsCollapsed() || *range == view->RememberedRange());
  int result = kClipUnchanged;
  ScopedRunCursor cursor;
  for (size_t i = 0; i < regions_.size(); ++i) {
    const LockedRegion& region = regions_[i];
    if (!Meets(*cursor, *range, region.range)) continue;
    if (region.objectIndex < 0 || region.objectIndex >= static_cast<int>(objects_.size())) continue;
    const LockedObject& object = objects_[region.objectIndex];
    if (kind == kKindMoveForward || kind == kKindMoveBackward) {
      range->start = range->end = kind == kKindMoveForward ? region.range.end : region.range.start;
      result = kClipMoved;
      continue;
    }
    if (kind == kKindNextCell || kind == kKindPreviousCell) {
      const int inside = cursor->CompareRanges(*range, region.range, false);
      if (inside == kRangeInside && !region.range.IsCollapsed() && region.range == object.range &&
          !object.unremovable) {
        *range = region.range;
      } else if (kind == kKindNextCell) {
        range->start = region.range.end;
        range->end = i + 1 < regions_.size() ? regions_[i + 1].range.start : RunPos{body, kOffsetInsideEnd};
      } else {
        range->start = i > 0 ? regions_[i - 1].range.end : RunPos{body, kOffsetInsideStart};
        range->end = region.range.start;
      }
      result = kClipMoved;
      continue;
    }
    if (result == kClipUnchanged && steady && SettleAtCaret(*cursor, *view, range, region.range)) {
      result = kClipMoved;
      if (!Meets(*cursor, *range, region.range)) continue;
    }
    RunRange moved = *range;
    if (MoveEndsIntoEditable(doc_, &moved) && !Meets(*cursor, moved, region.range)) {
      *range = moved;
      result = kClipMoved;
      continue;
    }
    if (IsWholeRemovableObject(*range, object)) continue;
    const RunRange unclipped = *range;
    SelectionClip clip(*range, region, object, templateRoot_);
    if (!clip.Adjust(kind)) clip.WidenOverObject();
    if (kind == kKindDraggedLines || *range != unclipped) result = kClipMoved;
  }
  if (result != kClipUnchanged) SettleInBody(range, firstEndInBody, &result);
  if (result != kClipFellBack && !range->IsCollapsed() && depth < kMaxClipDepth && WidenOverAncestors(range)) {
    // The view keeps only a selection the clip says it changed.
    result = kClipMoved;
    RunRange again = *range;
    if (ClipSelection(&again, view, kind, objectSelection, depth + 1) == kClipMoved) {
      const int code = cursor->CompareRanges(again, *range, false);
      if (code == kRangeEqual || code == kRangeContains) *range = again;
    }
  }
  lastClip_ = *range;
  return result;
}

// A changed selection settles where typing goes on and stays inside BODY;
// one that had to be pulled back into BODY falls back to a remembered place.
void LockedRegionSet::SettleInBody(RunRange* range, const RunPos* firstEndInBody, int* result) {
  Run* body = BodyOrRoot();
  SettleIntoLastBlock(doc_, range);
  const bool startOutside = !IsUnder(range->start, body);
  const bool endOutside = !IsUnder(range->end, body);
  if (startOutside) range->start.Set(body, kOffsetInsideStart);
  if (endOutside) range->end.Set(body, kOffsetInsideEnd);
  if (startOutside || endOutside) {
    if (lastClip_.type) {
      *range = lastClip_;
      *result = kClipFellBack;
    } else if (firstEndInBody) {
      range->start = range->end = *firstEndInBody;
      *result = kClipFellBack;
    } else {
      range->start.Set(body, kOffsetInsideStart);
      range->end = range->start;
    }
  }
}

// Ends in different containers: an ancestor cut by the range whose outer
// edge lies in a region takes that region's side with it.
bool LockedRegionSet::WidenOverAncestors(RunRange* range) {
  Run* body = BodyOrRoot();
  if (range->start.GetContainer() == range->end.GetContainer()) return false;
  ScopedRunCursor cursor;
  const RunRange unwidened = *range;
  for (Run* up = range->start.GetContainer(); up && up != body; up = up->parent) {
    if (IsUnder(range->end, up)) break;
    const RunPos before{up, kOffsetBefore};
    for (const LockedRegion& region : regions_) {
      if (!cursor->LocateRange(region.range, before, true)) continue;
      range->start = region.range.start;
      break;
    }
  }
  for (Run* up = range->end.GetContainer(); up && up != body; up = up->parent) {
    if (IsUnder(range->start, up)) break;
    const RunPos after{up, kOffsetAfter};
    for (const LockedRegion& region : regions_) {
      if (!cursor->LocateRange(region.range, after, true)) continue;
      range->end = region.range.end;
      break;
    }
  }
  return *range != unwidened;
}
