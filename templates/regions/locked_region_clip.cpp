// Moving a range out of the locked regions for an edit: each region the
// range meets pushes the range's ends to its edges, and a caret left where
// no text may stand goes on to the nearest element that takes text.
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "templates/regions/locked_region_set.h"
#include "templates/regions/range_relations.h"

namespace {

// Guards against a clip and a text move that keep undoing each other.
constexpr int kMaxTextMoves = 16;

struct TextPlaceSearch {
  TagNestingState nesting{&WritingTagRules()};
  Run* found = nullptr;
};

// Stops the walk at the first element that may hold text, with B as the probe for it. The nesting
// state has to follow elements left as well as entered, or the answer would be given for the wrong
// ancestors.
int EnterForText(RunWalker*, Run* run, int, int leaving, void* user) {
  auto& search = *static_cast<TextPlaceSearch*>(user);
  if (leaving) {
    search.nesting.LeaveElement(run);
    return kWalkContinue;
  }
  if (run->kind == RUN_EMPTY_TAG) return kWalkContinue;
  search.nesting.EnterElement(run);
  if (!search.nesting.CanContain(TAG_B)) return kWalkContinue;
  search.found = run;
  return kWalkStop;
}

}  // namespace

Run* LockedRegionSet::BodyOrRoot() const { return body_ ? body_ : doc_.GetRootRun(); }

// True when the range covers all of an object that may be removed. ClipOnce then leaves the range
// alone, which is what lets a lock or library item be selected or deleted as a unit.
bool LockedRegionSet::IsWholeRemovableObject(const RunRange& range, const LockedObject& object) const {
  if (object.unremovable) return false;
  ScopedRunCursor cursor;
  const int code = cursor->CompareRanges(range, object.range, false);
  return code == kRangeEqual || code == kRangeContains;
}

bool LockedRegionSet::EndsOnServerTag(const LockedRegion& region, const RunPos& end) const {
  if (region.objectIndex < 0 || region.objectIndex >= static_cast<int>(objects_.size())) return false;
  // Only a stretch that is its object's whole range qualifies; one bounded by an editable region
  // does not.
  if (!(region.range == objects_[region.objectIndex].range)) return false;
  if (!end.run || !end.run->IsTagged() || ThirdPartyTagTable::NoneEntered()) return false;
  // The page's own server model: the set may serve a page that is not the
  // active one (a page being updated from its template).
  const BlankDocumentProfile* type = doc_.GetDocTypeInfo().documentType;
  const CString serverModel = type ? type->serverModelName : CString();
  return FindThirdPartyTagSpec(GetThirdPartyTagTable(), end.run->tag, serverModel) != nullptr;
}

// Each region is compared with the range as the regions before it left it. With positions as
// numbers, a range 10 to 50 around a region 20 to 30 becomes 10 to 20, and a later region at 35 to
// 40 no longer meets it. What lay after the first region is given up, not split off.
int LockedRegionSet::ClipOnce(RunRange* range, int direction) {
  int result = kClipUnchanged;
  // Once a region has made the clip impossible, a later move cannot hide that.
  const auto settle = [&result](int outcome) { result = result == kClipImpossible ? result : outcome; };
  ScopedRunCursor cursor;
  for (const LockedRegion& region : regions_) {
    const int code = cursor->CompareRanges(*range, region.range, false);
    if (code == kRangeBefore || code == kRangeAfter || code == kRangeCompareFailed) continue;
    const bool known = region.objectIndex >= 0 && region.objectIndex < static_cast<int>(objects_.size());
    if (known && IsWholeRemovableObject(*range, objects_[region.objectIndex])) continue;
    switch (code) {
      case kRangeContains:
      case kRangeOverlapsStart:
        // An end on a server tag takes the whole region in instead of stopping short of it.
        range->end = EndsOnServerTag(region, range->end) ? region.range.end : region.range.start;
        settle(kClipMoved);
        break;
      case kRangeInside:
        if (direction == 0) {
          result = kClipImpossible;
          break;
        }
        range->start = range->end = direction == 1 ? region.range.end : region.range.start;
        settle(kClipMoved);
        break;
      case kRangeEqual:
        // A range equal to a region that cannot be removed as a whole object collapses to a caret
        // just behind it.
        range->start = range->end = region.range.end;
        settle(kClipMoved);
        break;
      case kRangeOverlapsEnd:
        range->start = EndsOnServerTag(region, range->start) ? region.range.start : region.range.end;
        settle(kClipMoved);
        break;
    }
  }
  return result;
}

int LockedRegionSet::ClipRangeToEditable(RunRange* range, int direction, int repeat, int objectSelection,
                                         int rebuildIfPending) {
  const bool pendingOnEntry = editPending_;
  // IsObjectSelectionEditable calls back here with objectSelection 0, so the recursion is one
  // level deep.
  if (objectSelection && IsObjectSelectionEditable(*range)) return kClipUnchanged;
  int result = kClipUnchanged;
  for (int moves = 0;; ++moves) {
    // Regions may name runs the edit freed, so without leave to rebuild no clip is attempted.
    // Rebuild clears the flag, hence it runs at most once per call.
    if (editPending_) {
      if (!rebuildIfPending) {
        result = kClipImpossible;
        break;
      }
      Rebuild();
    }
    if (range->type == 0) {
      result = kClipImpossible;
      break;
    }
    if (regions_.empty()) break;
    const int clipped = ClipOnce(range, direction);
    if (clipped == kClipImpossible) {
      result = clipped;
      break;
    }
    if (clipped == kClipMoved) result = kClipMoved;
    // A text move may land in another locked region, so the loop clips again after each one. The
    // limit allows 16 moves and 17 clips, and the last step is therefore a clip, not a move.
    if (!repeat || moves == kMaxTextMoves || !MoveToTextPosition(range, direction)) break;
    result = kClipMoved;
  }
  // Put back even if Rebuild cleared it, so that an edit under way still counts as pending for the
  // other queries.
  editPending_ = pendingOnEntry;
  return result;
}

// Moves only a caret inside BODY that stands where text is not allowed; otherwise it returns false
// and leaves the range as it was. Kinds 0 and 1 search forward to the end of BODY, others back to
// its start.
bool LockedRegionSet::MoveToTextPosition(RunRange* range, int kind) {
  Run* body = body_;
  if (!body || !range->IsCollapsed() || !IsUnder(range->start, body)) return false;
  TextPlaceSearch search;
  search.nesting.Reset(range->start);
  if (search.nesting.CanContain(TAG_B)) return false;
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = &EnterForText;
  walker.callbacks[RUN_ELEMENT] = &EnterForText;
  if (kind == 0 || kind == 1) {
    RunPos bodyEnd;
    bodyEnd.Set(body, kOffsetInsideEnd);
    walker.Walk(RunRange(range->start, bodyEnd, 2), &search);
  } else {
    RunPos bodyStart;
    bodyStart.Set(body, kOffsetInsideStart);
    walker.WalkBackward(RunRange(bodyStart, range->start, 2), &search);
  }
  if (!search.found) return false;
  // Kind 2 arrives from behind, so the caret goes to the end of the element found; other kinds
  // take its beginning.
  range->start.Set(search.found, kind == 2 ? kOffsetInsideEnd : kOffsetInsideStart);
  range->end = range->start;
  return true;
}
