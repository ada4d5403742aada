// The check that an edit left locked content as it was: before the edit the
// markup of each locked stretch it covers is kept, after it each kept piece
// must still stand, in order and in place, in the markup of the edited range.
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "templates/parse/template_text_ops.h"
#include "templates/regions/locked_range_markup.h"
#include "templates/regions/locked_region_set.h"

namespace {

// Opcode flags: edits that are never checked, and table-column edits, which
// may rewrite a live-data lock they cover without changing it.
constexpr uint32_t kEditFlagUncheckedA = 0x2000;
constexpr uint32_t kEditFlagUncheckedB = 0x100;
constexpr uint32_t kEditFlagTableColumns = 0x2000000;

// The value find returns for no match, so its results can be compared with this directly.
constexpr size_t kEditCheckNone = std::u16string_view::npos;

RunRange NormalizedEditRange(const RunRange& range) {
  RunRange normal = range;
  normal.start.Normalize();
  normal.end.NormalizeForward();
  return normal;
}

bool IsTrimSpace(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\f'; }

// Text of white space alone comes back empty. The result is a copy and does not depend on the
// view's buffer.
std::u16string TrimmedEnds(std::u16string_view text, bool front, bool back) {
  size_t from = 0;
  size_t to = text.size();
  while (front && from < to && IsTrimSpace(text[from])) ++from;
  while (back && to > from && IsTrimSpace(text[to - 1])) --to;
  return std::u16string(text.substr(from, to - from));
}

// Where "<html" followed by white space or a control character begins.
size_t HtmlStartTagAt(std::u16string_view text) {
  for (size_t at = text.find(u"<html"); at != kEditCheckNone; at = text.find(u"<html", at + 1)) {
    // The searched text is five characters long, so at + 5 is the one after it. A match at the
    // very end of the text has none and is passed over.
    if (at + 5 < text.size() && text[at + 5] <= u' ') return at;
  }
  return kEditCheckNone;
}

}  // namespace

bool EditFlagsSkipLockedChecks(uint32_t flags) { return (flags & (kEditFlagUncheckedA | kEditFlagUncheckedB)) != 0; }

bool LockedRegionSet::OpcodeSkipsChecks(int opcode) const {
  return EditFlagsSkipLockedChecks(GetEditOpcodeFlags(opcode));
}

// A declared lock tracks the content with locked true. A template whose own information does not
// lock it is tracked too, but with locked false, which makes the prologue go through
// ReplacePrologue before it is compared.
bool LockedRegionSet::ShouldTrackOutsideHTML(bool* locked) const {
  if (doc_.IsInstanceCodeOutsideHTMLLocked()) {
    *locked = true;
    return true;
  }
  *locked = false;
  return doc_.IsTemplate() && !doc_.IsInfoCodeOutsideHTMLLocked();
}

// After the HTML element means after its end tag, which belongs to the
// element, not to what follows it.
RunRange LockedRegionSet::OutsideHTMLRange(bool before) const {
  Run* root = doc_.GetRootRun();
  // Assumed not null: SnapshotBeforeEdit turns tracking off when the page has no HTML run.
  Run* html = doc_.GetHTMLRun();
  RunRange range;
  if (before) {
    range.Set(root, kOffsetInsideStart, html, kOffsetBefore, 2);
  } else {
    range.Set(html, kOffsetAfter, root, kOffsetInsideEnd, 2);
  }
  return range;
}

// Snapshots and the edited text must both be written through here, because CheckEdit looks for one
// inside the other character by character.
CString LockedRegionSet::MarkupOf(const RunRange& range) const {
  return LockedRangeMarkup(doc_, NormalizedEditRange(range), !WritesTranslatedLocks());
}

bool LockedRegionSet::IsLiveDataLock(const LockedRegion& region) const {
  const Run* start = region.range.start.run;
  if (!start || start->kind != RUN_EMPTY_TAG || start->tag != TAG_QV_BEGINLOCK) return false;
  return std::u16string_view(start->GetAttribute(ATTR_TRANSLATORCLASS, u"", false)) == u"QV_LIVE_DATA";
}

// Keeps only the part of the record the edit covers, so editState must be set first. With
// positions as numbers, a record 20 to 30 and an edit 25 to 40 give kRangeOverlapsEnd and a
// snapshot of 25 to 30. A record the edit does not meet gets an empty snapshot.
void LockedRegionSet::TakeSnapshot(LockedRegion& record, const RunRange& recordRange, bool isBefore) {
  RunRange part;
  switch (record.editState) {
    case kRangeContains: part = recordRange; break;
    case kRangeInside:
    case kRangeEqual: part = editRange_; break;
    case kRangeOverlapsStart: part = RunRange(recordRange.start, editRange_.end, 2); break;
    case kRangeOverlapsEnd: part = RunRange(editRange_.start, recordRange.end, 2); break;
    default: record.snapshot.Empty(); return;
  }
  CString markup = MarkupOf(part);
  // CheckEdit puts the new text before the HTML tag through the same call, so both sides are
  // reduced alike.
  if (isBefore && !outsideHTMLLocked_) markup = ReplacePrologue(markup.View(), u"", u"", false);
  const int state = record.editState;
  // CheckEdit trims the edited markup at both ends. Where the snapshot begins or ends at the
  // edit's own border it must lose the same white space, or " Oat " would not be found in "Oat".
  record.snapshot = CString(TrimmedEnds(markup.View(), state == kRangeInside || state == kRangeOverlapsEnd,
                                        state == kRangeInside || state == kRangeOverlapsStart));
}

void LockedRegionSet::SnapshotBeforeEdit(const RunRange& range, int opcode, int enclosingOpcode) {
  // Stored even for an edit that skips the checks, since CheckEdit decides from it whether to skip
  // as well.
  editOpcode_ = opcode;
  if (OpcodeSkipsChecks(opcode)) return;
  lastClip_ = RunRange();
  // Set before the early return below, so the queries hold back during an edit even if there is
  // nothing to snapshot.
  editPending_ = true;
  trackOutsideHTML_ = ShouldTrackOutsideHTML(&outsideHTMLLocked_) && doc_.GetHTMLRun();
  if (!trackOutsideHTML_ && regions_.empty()) return;
  editSpan_.Save(doc_.GetRootRun(), range);
  // Resolved at once, so that the snapshots cover the span CheckEdit will resolve again after the
  // edit. The given range is used only if that fails.
  const RunRange spanned = editSpan_.Resolve(doc_.GetRootRun());
  editRange_ = NormalizedEditRange(spanned.type ? spanned : range);
  ScopedRunCursor cursor;
  if (trackOutsideHTML_) {
    for (bool before : {true, false}) {
      LockedRegion& record = before ? beforeHTML_ : afterHTML_;
      record.range = OutsideHTMLRange(before);
      record.editState = cursor->CompareRanges(editRange_, record.range, false);
      TakeSnapshot(record, record.range, before);
    }
  }
  const bool columns = ((GetEditOpcodeFlags(opcode) | GetEditOpcodeFlags(enclosingOpcode)) & kEditFlagTableColumns);
  for (LockedRegion& region : regions_) {
    int code = cursor->CompareRanges(editRange_, region.range, false);
    // Filed as not met, the lock gets an empty snapshot and CheckEdit passes over it.
    if (columns && (code == kRangeContains || code == kRangeInside) && IsLiveDataLock(region)) code = kRangeBefore;
    region.editState = code;
    TakeSnapshot(region, region.range, false);
  }
  for (LockedObject& object : objects_) object.removedCount = 0;
}

// Looks for the snapshots one after another in the markup of the edited range, cutting off the
// text up to and including each one found. It relies on the states and snapshots
// SnapshotBeforeEdit left, and it leaves editPending_ set; Rebuild clears that.
void LockedRegionSet::CheckEdit(const RunRange&, bool* regionChanged, bool* beforeHTMLChanged, bool* afterHTMLChanged) {
  *regionChanged = *beforeHTMLChanged = *afterHTMLChanged = false;
  if (editOpcode_ == -1 || OpcodeSkipsChecks(editOpcode_) || !editPending_) return;
  if (!trackOutsideHTML_ && regions_.empty()) return;
  Run* root = doc_.GetRootRun();
  RunRange edited = editSpan_.Resolve(root);
  // If the span no longer resolves, the whole page is searched instead.
  if (!edited.type) edited.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
  std::u16string text = TrimmedEnds(MarkupOf(edited).View(), true, true);
  const size_t total = text.size();
  // Characters already cut from the front, so consumed + found is a position in the full text that
  // total measures.
  size_t consumed = 0;
  size_t found = 0;
  bool unbalanced = false;
  bool markerSeen = false;
  bool wholeRemoved = false;

  // In the order their markup stands, so that each is looked for after the
  // one before it.
  std::vector<LockedRegion*> records;
  if (trackOutsideHTML_) records.push_back(&beforeHTML_);
  for (LockedRegion& region : regions_) records.push_back(&region);
  if (trackOutsideHTML_) records.push_back(&afterHTML_);
  for (LockedRegion* record : records) {
    const bool isBefore = record == &beforeHTML_;
    const bool isOutside = isBefore || record == &afterHTML_;
    const int state = record->editState;
    if (state == kRangeBefore || state == kRangeAfter || state == kRangeCompareFailed) continue;
    if (isBefore && !outsideHTMLLocked_) {
      const size_t html = HtmlStartTagAt(text);
      if (html != kEditCheckNone) {
        const CString prologue = ReplacePrologue(std::u16string_view(text).substr(0, html), u"", u"", false);
        // Shortening the prologue moves the rest forward. If 120 characters shrink to 100,
        // consumed grows by 20 and positions still agree with total.
        consumed += html - static_cast<size_t>(prologue.GetLength());
        text = std::u16string(prologue.View()) + text.substr(html);
      }
    }
    const std::u16string_view snapshot = record->snapshot.View();
    // An edit that covered no locked markup of the record (content added
    // between two of its runs) has nothing to look for: the place the one
    // before was found at stands for it, so that whatever the edit left
    // there must fit where the record allows it.
    if (!snapshot.empty()) {
      found = text.find(snapshot);
      // Content before the HTML element must fill everything up to its start tag; a match further
      // on, or one with something added behind it, counts as changed.
      if (isBefore && found != kEditCheckNone && (found != 0 || HtmlStartTagAt(text) != snapshot.size())) {
        found = kEditCheckNone;
      }
    } else if (found != kEditCheckNone && found > text.size()) {
      found = text.size();
    }
    const LockedObject* object =
        isOutside || record->objectIndex < 0 || record->objectIndex >= static_cast<int>(objects_.size())
            ? nullptr
            : &objects_[record->objectIndex];
    bool changed = false;
    if (found == kEditCheckNone) {
      // A region covered in full may vanish if its object is removable. It is only counted here,
      // because whether the entire object went is known after the loop.
      if (object && !object->unremovable && (state == kRangeContains || state == kRangeEqual)) {
        ++objects_[record->objectIndex].removedCount;
        wholeRemoved = true;
        continue;
      }
      changed = true;
    } else {
      const size_t at = consumed + found;
      const size_t length = snapshot.size();
      // An edit inside the region must leave just the snapshot; one overlapping its start must
      // still end with it, and one overlapping its end must begin with it. With total 100,
      // consumed 60, found 10 and length 30, the snapshot ends at 100 and passes; five characters
      // typed behind it make total 105 and fail.
      changed = (state == kRangeInside && (found != 0 || at + length != total)) ||
                (state == kRangeOverlapsStart && at + length != total) || (state == kRangeOverlapsEnd && at != 0);
      if (!changed) {
        // What stands before the match is content the edit was free to change, so only its markers
        // are checked.
        CheckMarkerBalance(std::u16string_view(text).substr(0, found), &unbalanced, &markerSeen);
        text.erase(0, found + length);
        consumed += found + length;
      }
    }
    if (!changed) continue;
    if (isBefore) {
      *beforeHTMLChanged = true;
    } else if (isOutside) {
      *afterHTMLChanged = true;
    } else {
      *regionChanged = true;
      // A changed region settles the matter, so afterHTMLChanged stays false here even if that
      // content changed too.
      return;
    }
  }
  CheckMarkerBalance(text, &unbalanced, &markerSeen);
  bool partlyRemoved = false;
  // An object of three regions with two missing was torn apart and counts as a change; with all
  // three missing it was removed whole.
  for (const LockedObject& object : objects_)
    partlyRemoved = partlyRemoved || (object.removedCount != 0 && object.removedCount != object.regionCount);
  // Once a region has gone, markers in the remaining text count as a change even when they
  // balance.
  if (unbalanced || (markerSeen && wholeRemoved) || partlyRemoved) *regionChanged = true;
}
