/*
 * Gives a range one font property, or takes it away when the value is empty, through elements of
 * the given tag or through styles on existing elements. The constructor narrows the range to whole
 * elements where it can and looks for a wrapper already carrying the value. During the walk
 * ShouldRestartAt leaves its choice in pendingWrapper_ and makeNew_, which OnRestart consumes, so
 * the two must run as a pair. Carriers met inside the range are either dissolved into the current
 * wrapper or copied without the properties it already supplies.
 */
#include "engine/edit/markup/apply_font_context.h"

#include <vector>

#include "engine/edit/markup/character_ranges.h"
#include "engine/edit/markup/remove_char_context.h"
#include "engine/edit/styles/font_style_properties.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/edit/styles/style_property_removal.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"

namespace {

// Looks at direct children and stops at the first that is not blank text; a run without children
// gives false.
bool HoldsMoreThanBlank(const Run* run) {
  for (const Run* child = run->GetFirstChild(); child; child = child->GetNextSibling())
    if (!IsBlankOnlyTextRun(child)) return true;
  return false;
}

bool IsTagged(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// The run after this one in document order (its first child first).
Run* NextInDocument(Run* run) {
  if (Run* child = run->GetFirstChild()) return child;
  // Without a child, climbs until some ancestor has a next sibling. Null means the end of the
  // document.
  for (Run* at = run; at; at = at->GetParent())
    if (Run* next = at->GetNextSibling()) return next;
  return nullptr;
}

// A block whose whole inside lies between the walk's ends.
bool InsideCovered(const Run* run, const RunRange& range) {
  // An end of the range inside the block is accepted only at the block's own inside edge. A range
  // from inside-start to inside-end of a P covers it; one whose start stands in a text run of the
  // P does not.
  const bool startOutside =
      !range.start.IsWithin(run) || (range.start.run == run && range.start.offset == kOffsetInsideStart);
  const bool endOutside = !range.end.IsWithin(run) || (range.end.run == run && range.end.offset == kOffsetInsideEnd);
  return startOutside && endOutside;
}

// The heading test needs the tag ids from TAG_H1 to TAG_H6 to be consecutive.
bool IsTextBlockTag(int tag) { return tag == TAG_P || tag == TAG_PRE || (tag >= TAG_H1 && tag <= TAG_H6); }

}  // namespace

ApplyFontContext::ApplyFontContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range, int tagId, int attrId,
                                   const CString& value, const RunRange& selection, bool noWiden, bool useStyles,
                                   StyleFolder* folder, bool stripInnerSpans)
    : CharWrapContext(rules, encoder, factory, runManager, range, tagId),
      attrId_(attrId),
      value_(value),
      noWiden_(noWiden),
      useStyles_(useStyles),
      folder_(folder),
      stripInnerSpans_(stripInnerSpans) {
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  // References, not copies: the narrowing and targeting below change workingRange_, and the later
  // tests must see the new ends.
  RunPos& start = workingRange_.start;
  RunPos& end = workingRange_.end;
  start.Normalize();
  end.NormalizeForward();
  // The start moves out first. For a range that is exactly a carrier's content, it then no longer
  // lies within the element when the end is tested, so the end moves out too. A range starting
  // midway in the carrier keeps its end inside, because it covers just a part.
  if (start.offset == kOffsetInsideStart && IsElementOfTag(start.run, tagId_, true))
    start.Set(start.run, kOffsetBefore);
  if (end.offset == kOffsetInsideEnd && IsElementOfTag(end.run, tagId_, true) && !start.IsWithin(end.run))
    end.Set(end.run, kOffsetAfter);
  NarrowToWholeElement();
  if (useStyles_ && HasStylePropertyForAttribute(attrId_)) TargetStyleElement();
  // A range starting just before a SPAN that holds its end starts inside it.
  RunPos forward = start;
  forward.NormalizeForward();
  if (forward.offset == kOffsetBefore && IsElementOfTag(forward.run, TAG_SPAN, true) && end.IsWithin(forward.run))
    start.Set(forward.run, kOffsetInsideStart);
  affectedRange_ = workingRange_;
  WidenToWholeTextRuns(affectedRange_);
  if (!noWiden_) WidenOverInline(rules_, affectedRange_);
  FindCurrentWrapper();
  if (!currentWrapper_) {
    // Tested on a copy, since the check may adjust the range; the change is kept only if a caret
    // is prepared.
    RunRange cell = workingRange_;
    if (!RunPos::SameNormalized(start, end) && !IsEmptyCellContent(rules_, cell)) {
      scanState_ = SCAN_SKIP;
    } else {
      if (!(cell == workingRange_)) workingRange_ = cell;
      PrepareCaret();
      return;
    }
  }
  // The block around the range's end may reach beyond the range, so ShouldRestartAt and CanPlace
  // refuse to put it whole into a wrapper and the walk has to go inside.
  endBlock_ = workingRange_.end.FindEnclosingTagInSet(rules_.BlockTags(), false);
  if (selection.Differs(range) && selection.start.run) resultRange_ = selection;
  ready_ = 1;
}

void ApplyFontContext::NarrowToWholeElement() {
  // A range that is exactly the content of one carrier (through character
  // elements it exactly encloses) works on the carrier itself.
  RunPos start = workingRange_.start;
  RunPos end = workingRange_.end;
  // Works on copies, so giving up leaves the working range as it was. With a FONT around a B and
  // the range on the B's content, the first pass steps out to the edges of the B, the second finds
  // the inside edges of the FONT, and the range becomes the FONT itself.
  for (;;) {
    start.Normalize();
    start.SkipBlankText();
    end.NormalizeForward();
    end.SkipBlankTextForward();
    if (!start.run || start.run != end.run || start.offset != kOffsetInsideStart || end.offset != kOffsetInsideEnd)
      return;
    Run* element = start.run;
    if (IsElementOfTag(element, tagId_, true)) {
      workingRange_.start.Set(element, kOffsetBefore);
      workingRange_.end.Set(element, kOffsetAfter);
      return;
    }
    if (element->kind != RUN_ELEMENT || !IsCharacterTag(element->tag)) return;
    start.Set(element, kOffsetBefore);
    end.Set(element, kOffsetAfter);
  }
}

void ApplyFontContext::TargetStyleElement() {
  // The element a style for the range goes on takes the property itself;
  // a text block keeps its background to the text.
  RunRange target;
  if (GetStyleTargetRange(workingRange_, &target, rules_, false) != 1) return;
  Run* element = target.start.run;
  if (!element || element != target.end.run || target.start.offset != kOffsetBefore ||
      target.end.offset != kOffsetAfter)
    return;
  if (attrId_ == ATTR_BGCOLOR && IsTextBlockTag(element->tag)) return;
  workingRange_ = target;
  // Lets IsCarrier accept this very element, and makes OnRestart end the walk after it.
  wholeElement_ = true;
}

bool ApplyFontContext::HasValue(const Run* run, CString& value) const {
  return GetFontAttribute(run->attrs, attrId_, value, useStyles_, folder_);
}

int ApplyFontContext::FontAttributeCount(const Run* run) const {
  return useStyles_ ? CountFontAttributes(run->attrs, true, folder_) : CountFontAttributes(run);
}

void ApplyFontContext::FindCurrentWrapper() {
  // The nearest carrier that has the property decides. Looking for red, a FONT with just a size is
  // passed over and a red one above it becomes the wrapper; a blue one in between ends the search
  // without a wrapper, since its value governs the text.
  for (Run* up = workingRange_.start.GetContainer(); up; up = up->parent) {
    if (up->kind != RUN_ELEMENT) continue;
    if (IsEnclosureStopTag(up->tag)) return;
    if (!IsElementOfTag(up, tagId_, true)) continue;
    CString has;
    if (!HasValue(up, has)) continue;
    if (has.CompareNoCase(value_) != 0) return;
    currentWrapper_ = up;
    scanState_ = SCAN_DETACHED;
    walkDepth_ = ContainersBelow(workingRange_.start, up);
    return;
  }
}

bool ApplyFontContext::CaretJoins(const Run* run) const {
  CString has;
  // The count must be 1: an element that also sets a size, say, would give the caret more than the
  // requested property.
  return IsElementOfTag(run, tagId_, true) && HasValue(run, has) && has.CompareNoCase(value_) == 0 &&
         FontAttributeCount(run) == 1;
}

Run* ApplyFontContext::MakeWrapper() {
  Run* wrapper = factory_.CreateElement(tagId_, nullptr, nullptr);
  if (wrapper) SetValueOn(wrapper, false);
  return wrapper;
}

void ApplyFontContext::SetValueOn(Run* run, bool keepInline) {
  // An empty value means removal, so callers need no separate path for clearing the property.
  if (value_.IsEmpty())
    RemoveFontProperty(run, attrId_, useStyles_, folder_, &workingRange_);
  else
    SetFontAttribute(run, attrId_, value_, useStyles_, folder_, &workingRange_, keepInline);
}

bool ApplyFontContext::IsCarrier(const Run* run) const {
  if (IsElementOfTag(run, tagId_, true)) return true;
  if (!useStyles_ || run->kind != RUN_ELEMENT) return false;
  // With styles in use, a block covered in full takes the property itself instead of having its
  // content wrapped.
  if (run->IsBlockElement(false) && InsideCovered(run, workingRange_)) return true;
  return wholeElement_ && workingRange_.start == RunPos{const_cast<Run*>(run), kOffsetBefore} &&
         workingRange_.end == RunPos{const_cast<Run*>(run), kOffsetAfter} &&
         (run->GetAttribute(ATTR_CLASS, nullptr, false) || run->kind == RUN_EMPTY_TAG || run->tag == TAG_A);
}

// True when dissolving the run loses no font property. The property being applied is ignored,
// because the wrapper's value replaces it. With a red wrapper of size 4, a blue run of size 4
// matches and one of size 5 does not. Without a wrapper there is nothing to take over the
// properties, hence false.
bool ApplyFontContext::SameAsWrapper(const Run* run) const {
  if (!currentWrapper_) return false;
  FontAttributeIterator attributes(run->attrs, folder_, useStyles_);
  int attrId = 0;
  CString value;
  while (attributes.Next(&attrId, value)) {
    if (attrId == attrId_) continue;
    CString wrapperValue;
    if (!GetFontAttribute(currentWrapper_->attrs, attrId, wrapperValue, useStyles_, folder_) ||
        wrapperValue.CompareNoCase(value) != 0)
      return false;
  }
  return true;
}

HRESULT ApplyFontContext::Apply() {
  if (!ready_) return E_FAIL;
  if (caretMode_) return ApplyCaret();
  RunRange cell = workingRange_;
  // An empty cell gets its wrapper without the merge pass that otherwise follows the walk.
  const bool keepEmptyWrapper = IsEmptyCellContent(rules_, cell);
  return WalkAndMerge(!keepEmptyWrapper);
}

Run* ApplyFontContext::LockedEndInBoundary(Run* marker) const {
  // The matching end marker, when it lies inside a boundary element (a
  // table) that the region reaches into.
  int depth = 0;
  // Counts nested regions to find the matching marker. After begin A, begin B raises the depth to
  // 1; end B finds 1, not 0, and lowers it; end A finds 0 and is the match.
  for (Run* at = NextInDocument(marker); at; at = NextInDocument(at)) {
    if (IsTagged(at, TAG_QV_BEGINLOCK)) {
      ++depth;
    } else if (IsTagged(at, TAG_QV_ENDLOCK) && depth-- == 0) {
      // Climbs from the end marker to the first element that also holds the begin marker. A
      // boundary element met on the way means the region ends inside it.
      for (Run* up = at->GetParent(); up && !RunPos{marker, kOffsetBefore}.IsWithin(up); up = up->GetParent())
        if (up->kind == RUN_ELEMENT && rules_.IsBoundaryTag(up->tag)) return at;
      return nullptr;
    }
  }
  return nullptr;
}

bool ApplyFontContext::SkipsLockedContent(Run* run) {
  // While a skip is on, each run is refused up to and including the end marker, which clears the
  // state. Begin markers in between are not examined, so the first region found sets the extent.
  if (lockSkipUntil_) {
    if (run == lockSkipUntil_) lockSkipUntil_ = nullptr;
    return true;
  }
  if (!IsTagged(run, TAG_QV_BEGINLOCK)) return false;
  lockSkipUntil_ = LockedEndInBoundary(run);
  return lockSkipUntil_ != nullptr;
}

bool ApplyFontContext::ShouldRestartAt(Run* run, int) {
  // Has to come before the other tests, because it keeps state from run to run: an earlier return
  // could miss the end marker and leave the skip on.
  if (SkipsLockedContent(run)) return false;
  // Server markup with content is formatted inside, never wrapped whole.
  if (run->kind == RUN_ELEMENT && TagHasLibraryText(run->tag, false) && HoldsMoreThanBlank(run)) return false;
  if (IsCarrier(run)) {
    if (!IsElementOfTag(run, tagId_, true)) {
      // The element itself carries the property.
      if (pendingWrapper_) factory_.Free(pendingWrapper_);
      pendingWrapper_ = run;
      makeNew_ = false;
    }
    return true;
  }
  // Comes after the carrier test, so the end block can still carry the style itself when the range
  // covers its whole inside.
  if (run == endBlock_) return false;
  if (CheckWrapperFits(run) != WrapperFit::kFits) return false;
  // Blank text starts a wrapper under heuristic version 2 or when an end marker follows directly.
  return !IsBlankOnlyTextRun(run) || heuristicVersion_ == 2 || IsTagged(run->GetNextSibling(), TAG_QV_ENDLOCK);
}

bool ApplyFontContext::ShouldResumeAt(Run* run, int) { return IsCarrier(run); }

bool ApplyFontContext::CanPlace(Run* run) {
  // Being refused here, the end block cannot be placed whole inside the current wrapper.
  if (run == endBlock_) return false;
  // Such a region ends the wrapper, so that the skip begins at its marker.
  if (IsTagged(run, TAG_QV_BEGINLOCK) && LockedEndInBoundary(run)) return false;
  return DocEditContext::CanPlace(run);
}

int ApplyFontContext::OnRestart(Run* run, int) {
  currentWrapper_ = pendingWrapper_;
  pendingWrapper_ = nullptr;
  // Read before SetValueOn, which may itself add a style and change the answer.
  const bool runHasStyle = run->GetAttribute(ATTR_STYLE, nullptr, false) != nullptr;
  if (!makeNew_) {
    SetValueOn(run, runHasStyle);
    // Back to the default for the next restart. The current wrapper is cleared as well, because
    // the property now sits on the run and nothing is to be inserted.
    makeNew_ = true;
    currentWrapper_ = nullptr;
    if (stripInnerSpans_ && useStyles_) {
      // The property on the element reaches its content by itself, so copies of it on inner
      // elements are removed on request.
      const RunRange inside(RunPos{run, kOffsetInsideStart}, RunPos{run, kOffsetInsideEnd}, 1);
      RemoveStylePropertyInRange(factory_, inside, attrId_, folder_, {&resultRange_, &affectedRange_});
    }
    scanState_ = SCAN_SKIP;
    // The children must not be walked, or they would be wrapped again for a property their parent
    // now has. A targeted element was the entire range, so the walk ends there.
    stepResult_ = wholeElement_ ? kWalkStop : kWalkSkipChildren;
    return 1;
  }
  if (IsElementOfTag(run, tagId_, true)) {
    // The new element takes over the carrier's attributes with the value.
    if (currentWrapper_) factory_.Free(currentWrapper_);
    // Cleared after freeing so that the test below sees a failed clone as null and not as a stale
    // pointer.
    currentWrapper_ = nullptr;
    if (FAILED(factory_.Clone(run, &currentWrapper_, FALSE)) || !currentWrapper_) {
      failed_ = true;
      return 0;
    }
    SetValueOn(currentWrapper_, runHasStyle);
  } else if (!currentWrapper_) {
    currentWrapper_ = MakeWrapper();
  }
  return InsertCurrentWrapper();
}

int ApplyFontContext::OnResumeAfter(Run*, int) {
  // Runs after the element the range began in join it only when it carries
  // nothing but this property.
  if (currentWrapper_ && FontAttributeCount(currentWrapper_) > 1) scanState_ = SCAN_SKIP;
  return 1;
}

int ApplyFontContext::EnterContainer(Run* run) {
  if (!IsElementOfTag(run, tagId_, true)) return DocEditContext::EnterContainer(run);
  if (SameAsWrapper(run)) {
    // No copy is made: the content goes straight into the current wrapper, which supplies the same
    // properties.
    EnterCarrier(run, false, entered_);
    return 1;
  }
  Run* copy = nullptr;
  if (FAILED(CloneToInsertPos(run, &copy))) {
    failed_ = true;
    return 0;
  }
  // The copy keeps what differs from the wrapper around it.
  RemoveFontProperty(copy, attrId_, useStyles_, folder_, &workingRange_);
  if (currentWrapper_) {
    // Collected first and removed in a second loop, so that the attributes do not change under the
    // iterator. With a wrapper of size 4, a copy with a face and size 4 keeps just the face.
    std::vector<int> same;
    FontAttributeIterator attributes(copy->attrs, folder_, useStyles_);
    int attr = 0;
    CString own;
    while (attributes.Next(&attr, own)) {
      CString wrapperValue;
      if (GetFontAttribute(currentWrapper_->attrs, attr, wrapperValue, useStyles_, folder_) &&
          wrapperValue.CompareNoCase(own) == 0)
        same.push_back(attr);
    }
    for (int each : same) RemoveFontProperty(copy, each, useStyles_, folder_, &workingRange_);
  }
  // The flag records that a copy was opened, unlike the dissolving case above. Both are noted in
  // entered_, which LeaveContainer consults to close the carrier the way it was entered.
  EnterCarrier(run, true, entered_);
  return 1;
}

int ApplyFontContext::LeaveContainer(Run* run) {
  // Runs that LeaveCarrier does not claim take the ordinary way out.
  if (!LeaveCarrier(run, entered_)) return DocEditContext::LeaveContainer(run);
  // Must follow LeaveCarrier: the original carrier is removed if the walk has taken its whole
  // content, and stays if part of it lies outside the range.
  DeleteIfEmpty(run);
  return 1;
}
