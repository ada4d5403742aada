/*
 * Sets one font attribute to a value over a range by moving the range's runs into wrapper elements
 * of the given tag. The constructor fits the range to the elements around it and picks the
 * starting state: an enclosing element that already has the value becomes the current wrapper, a
 * caret or an empty cell goes to caret mode, and otherwise the scan looks for a first run to wrap.
 * Apply then starts the inherited walk, which relies on the overrides here to decide where a
 * wrapper starts, resumes or ends. Elements of the tag met on the way are dissolved or copied
 * without the attribute.
 */
#include "engine/edit/apply_font_context.h"

#include "engine/edit/character_ranges.h"
#include "engine/edit/remove_char_context.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"

namespace {

// Looks at direct children only; an element child counts as content even when it is empty itself.
bool HoldsMoreThanBlank(const Run* run) {
  for (const Run* child = run->GetFirstChild(); child; child = child->GetNextSibling())
    if (!IsBlankOnlyTextRun(child)) return true;
  return false;
}

bool IsTagged(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// The run after this one in document order (its first child first).
Run* NextInDocument(Run* run) {
  if (Run* child = run->GetFirstChild()) return child;
  // Without a child the search climbs until some ancestor has a next sibling, and ends with null
  // after the last run.
  for (Run* at = run; at; at = at->GetParent())
    if (Run* next = at->GetNextSibling()) return next;
  return nullptr;
}

// A null value equals nothing, so a missing attribute never matches, not even an empty value.
bool EqualsNoCase(const char16_t* a, const CString& b) { return a && CString(a).CompareNoCase(b) == 0; }
bool EqualsNoCase(const char16_t* a, const char16_t* b) { return a && b && EqualsNoCase(a, CString(b)); }

}  // namespace

ApplyFontContext::ApplyFontContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range, int tagId, int attrId,
                                   const CString& value, const RunRange& selection, bool noWiden)
    : CharWrapContext(rules, encoder, factory, runManager, range, tagId),
      attrId_(attrId),
      value_(value),
      noWiden_(noWiden) {
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  RunPos& start = workingRange_.start;
  RunPos& end = workingRange_.end;
  start.Normalize();
  end.NormalizeForward();
  // A start just inside a carrier moves in front of it, so that the walk meets the carrier itself
  // and OnRestart can take over its attributes.
  if (start.offset == kOffsetInsideStart && IsElementOfTag(start.run, tagId_, true))
    start.Set(start.run, kOffsetBefore);
  // The end moves out likewise unless the start is still within the element: with "cd" selected in
  // a FONT holding "abcd", only part of the FONT is meant and the end stays inside.
  if (end.offset == kOffsetInsideEnd && IsElementOfTag(end.run, tagId_, true) && !start.IsWithin(end.run))
    end.Set(end.run, kOffsetAfter);
  NarrowToWholeElement();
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
    RunRange cell = workingRange_;
    // With no wrapper to continue, a real selection starts in skip state until ShouldRestartAt
    // accepts a run. The cell test works on a copy, and its range is adopted only on the caret
    // path.
    if (!RunPos::SameNormalized(start, end) && !IsEmptyCellContent(rules_, cell)) {
      scanState_ = SCAN_SKIP;
    } else {
      if (!(cell == workingRange_)) workingRange_ = cell;
      PrepareCaret();
      return;
    }
  }
  // The block around the range's end is refused by both ShouldRestartAt and CanPlace, so a wrapper
  // is never put around a block that the range only reaches into.
  endBlock_ = workingRange_.end.FindEnclosingTagInSet(rules_.BlockTags(), false);
  if (selection.Differs(range) && selection.start.run) resultRange_ = selection;
  ready_ = 1;
}

// Works on local positions and writes workingRange_ only once a carrier is found, so a failed
// search leaves the range as it was. With x selected in FONT > B > x, the first pass steps out
// over B and the second finds FONT.
void ApplyFontContext::NarrowToWholeElement() {
  // A range that is exactly the content of one carrier (through character
  // elements it exactly encloses) works on the carrier itself.
  RunPos start = workingRange_.start;
  RunPos end = workingRange_.end;
  for (;;) {
    start.Normalize();
    // Blank text at either end is stepped over, so that white space beside the content does not
    // hide an exact fit.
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

// The nearest carrier that sets the attribute decides. Applying red inside a blue FONT within a
// red one stops at the blue one, since the outer red does not reach the text; carriers without the
// attribute are passed over.
void ApplyFontContext::FindCurrentWrapper() {
  for (Run* up = workingRange_.start.GetContainer(); up; up = up->parent) {
    if (up->kind != RUN_ELEMENT) continue;
    if (IsEnclosureStopTag(up->tag)) return;
    if (!IsElementOfTag(up, tagId_, true)) continue;
    const char16_t* has = up->GetAttribute(attrId_, nullptr, false);
    if (!has) continue;
    if (!EqualsNoCase(has, value_)) return;
    currentWrapper_ = up;
    scanState_ = SCAN_DETACHED;
    // The walk starts below the adopted wrapper, so it has to know how many containers lie between
    // the start and that element.
    walkDepth_ = ContainersBelow(workingRange_.start, up);
    return;
  }
}

// A caret joins an element only if this attribute is its sole font attribute; otherwise text typed
// there would pick up the others too.
bool ApplyFontContext::CaretJoins(const Run* run) const {
  return IsElementOfTag(run, tagId_, true) && EqualsNoCase(run->GetAttribute(attrId_, nullptr, false), value_) &&
         CountFontAttributes(run) == 1;
}

Run* ApplyFontContext::MakeWrapper() {
  Run* wrapper = factory_.CreateElement(tagId_, nullptr, nullptr);
  if (wrapper) SetValueOn(wrapper);
  return wrapper;
}

void ApplyFontContext::SetValueOn(Run* run) const {
  if (value_.IsEmpty())
    run->RemoveAttribute(attrId_);
  else
    run->SetAttributeString(attrId_, value_, nullptr);
}

bool ApplyFontContext::IsCarrier(const Run* run) const { return IsElementOfTag(run, tagId_, true); }

// Compares one way: each attribute of the run other than the one being set must have an equal on
// the wrapper, while extras on the wrapper do not matter. A blue size 3 run matches a red size 3
// wrapper when the colour is being set.
bool ApplyFontContext::SameAsWrapper(const Run* run) const {
  if (!currentWrapper_) return false;
  const AttrEntry* cursor = run->attrs.entries;
  int attrId = 0;
  int valueId = 0;
  while (AttrList::NextEntry(cursor, &attrId, &valueId)) {
    if (attrId == attrId_) continue;
    if (!EqualsNoCase(run->GetAttribute(attrId, nullptr, false), currentWrapper_->GetAttribute(attrId, nullptr, false)))
      return false;
  }
  return true;
}

HRESULT ApplyFontContext::Apply() {
  if (!ready_) return E_FAIL;
  if (caretMode_) return ApplyCaret();
  RunRange cell = workingRange_;
  const bool keepEmptyWrapper = IsEmptyCellContent(rules_, cell);
  return WalkAndMerge(!keepEmptyWrapper);
}

// Nested regions are counted: in BEGIN BEGIN END END the first END finds depth 1 and lowers it to
// 0, and the second finds 0 and is the match. Null means no match, or an end marker with no
// boundary element between it and the start marker's level.
Run* ApplyFontContext::LockedEndInBoundary(Run* marker) const {
  // The matching end marker, when it lies inside a boundary element (a
  // table) that the region reaches into.
  int depth = 0;
  for (Run* at = NextInDocument(marker); at; at = NextInDocument(at)) {
    if (IsTagged(at, TAG_QV_BEGINLOCK)) {
      ++depth;
    } else if (IsTagged(at, TAG_QV_ENDLOCK) && depth-- == 0) {
      for (Run* up = at->GetParent(); up && !RunPos{marker, kOffsetBefore}.IsWithin(up); up = up->GetParent())
        if (up->kind == RUN_ELEMENT && rules_.IsBoundaryTag(up->tag)) return at;
      return nullptr;
    }
  }
  return nullptr;
}

// Keeps state between calls: from a begin marker on, each run is skipped up to and including the
// end marker, which clears lockSkipUntil_.
bool ApplyFontContext::SkipsLockedContent(Run* run) {
  if (lockSkipUntil_) {
    if (run == lockSkipUntil_) lockSkipUntil_ = nullptr;
    return true;
  }
  if (!IsTagged(run, TAG_QV_BEGINLOCK)) return false;
  lockSkipUntil_ = LockedEndInBoundary(run);
  return lockSkipUntil_ != nullptr;
}

bool ApplyFontContext::ShouldRestartAt(Run* run, int) {
  // Has to come first, because the skip must see each run offered here or it could miss its end
  // marker.
  if (SkipsLockedContent(run)) return false;
  // Server markup with content is formatted inside, never wrapped whole.
  if (run->kind == RUN_ELEMENT && TagHasLibraryText(run->tag, false) && HoldsMoreThanBlank(run)) return false;
  if (IsCarrier(run)) return true;
  if (run == endBlock_) return false;
  if (CheckWrapperFits(run) != WrapperFit::kFits) return false;
  // Blank text alone does not start a wrapper, except with heuristicVersion_ 2 or right before an
  // end marker.
  return !IsBlankOnlyTextRun(run) || heuristicVersion_ == 2 || IsTagged(run->GetNextSibling(), TAG_QV_ENDLOCK);
}

bool ApplyFontContext::ShouldResumeAt(Run* run, int) { return IsCarrier(run); }

bool ApplyFontContext::CanPlace(Run* run) {
  if (run == endBlock_) return false;
  // Such a region ends the wrapper, so that the skip begins at its marker.
  if (IsTagged(run, TAG_QV_BEGINLOCK) && LockedEndInBoundary(run)) return false;
  return DocEditContext::CanPlace(run);
}

int ApplyFontContext::OnRestart(Run* run, int) {
  currentWrapper_ = pendingWrapper_;
  pendingWrapper_ = nullptr;
  // A carrier gets a clone of itself as the wrapper, so the prepared one is freed first.
  if (IsCarrier(run)) {
    // The new element takes over the carrier's attributes with the value.
    if (currentWrapper_) factory_.Free(currentWrapper_);
    currentWrapper_ = nullptr;
    if (FAILED(factory_.Clone(run, &currentWrapper_, FALSE)) || !currentWrapper_) {
      failed_ = true;
      return 0;
    }
    SetValueOn(currentWrapper_);
  } else if (!currentWrapper_) {
    currentWrapper_ = MakeWrapper();
  }
  return InsertCurrentWrapper();
}

int ApplyFontContext::OnResumeAfter(Run*, int) {
  // Runs after the element the range began in join it only when it carries
  // nothing but this property.
  if (currentWrapper_ && CountFontAttributes(currentWrapper_) > 1) scanState_ = SCAN_SKIP;
  return 1;
}

int ApplyFontContext::EnterContainer(Run* run) {
  if (!IsCarrier(run)) return DocEditContext::EnterContainer(run);
  // A carrier that adds nothing to the wrapper is dissolved: only its children move on. Otherwise
  // a copy goes inside the wrapper to hold them. Either way entered_ records it for
  // LeaveContainer.
  if (SameAsWrapper(run)) {
    EnterCarrier(run, false, entered_);
    return 1;
  }
  Run* copy = nullptr;
  if (FAILED(CloneToInsertPos(run, &copy))) {
    failed_ = true;
    return 0;
  }
  // The copy keeps what differs from the wrapper around it.
  copy->RemoveAttribute(attrId_);
  if (currentWrapper_) {
    // Inside a red size 3 wrapper, a blue size 3 Arial carrier leaves a copy with only the face
    // when the colour is set.
    for (int attr : {ATTR_FACE, ATTR_SIZE, ATTR_COLOR}) {
      const char16_t* own = copy->GetAttribute(attr, nullptr, false);
      if (EqualsNoCase(own, currentWrapper_->GetAttribute(attr, nullptr, false))) copy->RemoveAttribute(attr);
    }
  }
  EnterCarrier(run, true, entered_);
  return 1;
}

int ApplyFontContext::LeaveContainer(Run* run) {
  // Runs that EnterCarrier did not record go to the base class; a recorded carrier is deleted once
  // its children have moved out.
  if (!LeaveCarrier(run, entered_)) return DocEditContext::LeaveContainer(run);
  DeleteIfEmpty(run);
  return 1;
}
