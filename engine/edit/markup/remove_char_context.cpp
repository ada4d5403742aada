/*
 * Removes a character element or a font property from a range. Construction widens the affected
 * range and sets a ready flag, without which Apply refuses to run. Apply then repairs the nesting
 * if needed, splits the carriers at both ends, walks the range, and hands the affected range to
 * the merge pass. The subclasses decide what counts as a carrier and what happens when the walk
 * enters and leaves one. Font removal in style mode shares the splitting but replaces the walk and
 * the merge with a direct removal of the style property.
 */
#include "engine/edit/markup/remove_char_context.h"

#include "engine/edit/contexts/walk_machine.h"
#include "engine/edit/markup/character_merge_pass.h"
#include "engine/edit/markup/character_ranges.h"
#include "engine/edit/styles/font_style_properties.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/edit/styles/style_property_removal.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"

namespace {

// The containers from the position's container up to top, top included.
int LevelsUpTo(const RunPos& pos, const Run* top) {
  int levels = 0;
  for (const Run* up = pos.GetContainer(); up; up = up->parent) {
    ++levels;
    if (up == top) return levels;
  }
  return 0;
}

// Goes down one level at most: a position that lands just before a container moves to the start of
// its content, and any other stays where normalizing put it.
void StepInsideStart(RunPos& pos) {
  pos.NormalizeForward();
  if (pos.run && pos.run->IsContainer() && pos.offset == kOffsetBefore) pos.offset = kOffsetInsideStart;
}

void StepInsideEnd(RunPos& pos) {
  pos.Normalize();
  if (pos.run && pos.run->IsContainer() && pos.offset == kOffsetAfter) pos.offset = kOffsetInsideEnd;
}

}  // namespace

bool IsFontAttribute(int attrId) { return attrId == ATTR_FACE || attrId == ATTR_SIZE || attrId == ATTR_COLOR; }

int CountFontAttributes(const Run* run) {
  // Every attribute counts: an element is dissolved only when nothing but
  // the property would be lost with it.
  return run->attrs.Count();
}

// CarrierAround is still pure virtual while this constructor runs, so widening over the carriers
// is left to the subclass constructors. A range without runs is left as it is.
CharRemovalContext::CharRemovalContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                       ICorvelRunFactory& factory, CorvelRunManager* runManager, const RunRange& range,
                                       const RunRange& selection, bool noMerge)
    : DocEditContext(rules, encoder, factory, runManager, range), noMerge_(noMerge), invalidChars_(rules, factory) {
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  workingRange_.start.Normalize();
  workingRange_.end.NormalizeForward();
  affectedRange_ = workingRange_;
  // This selection serves the nesting repair; SplitCarriersAtEnds afterwards replaces it with the
  // working range.
  if (selection.Differs(range) && selection.start.run) resultRange_ = selection;
}

void CharRemovalContext::WidenOverCarriers() {
  // In x<b>ab</b>y with both ends inside "ab", the start goes before "x" and the end after "y".
  // The merge pass works on this range, so it must reach the text that the freed content will sit
  // next to. An end without a carrier is not moved by this step.
  if (Run* carrier = CarrierAround(affectedRange_.start)) {
    Run* prev = carrier->GetPrevSibling();
    affectedRange_.start.Set(prev && prev->IsText() ? prev : carrier, kOffsetBefore);
    affectedRange_.start.Normalize();
  }
  if (Run* carrier = CarrierAround(affectedRange_.end)) {
    Run* next = carrier->GetNextSibling();
    affectedRange_.end.Set(next && next->IsText() ? next : carrier, kOffsetAfter);
    affectedRange_.end.NormalizeForward();
  }
  WidenToWholeTextRuns(affectedRange_);
  WidenOverInline(rules_, affectedRange_);
}

// Zero means that no container was split, and the working end then has no pieces to step down
// into. The text may have been split even so, with the end placed after its first half.
int CharRemovalContext::SplitAt(bool start, Run* top, bool atContent) {
  RunPos& end = start ? workingRange_.start : workingRange_.end;
  if (end.run && end.run->IsText()) {
    const int offset = end.EffectiveOffset();
    const int length = end.run->AsText()->length;
    // Only an offset strictly inside the text needs a split: in "abcdef", 2 gives "ab" and "cdef",
    // while 0 and 6 already lie on a boundary.
    if (offset > 0 && offset < length) {
      Run* head = end.run;
      if (!SplitTextRun(head, offset)) return 0;
      end.Set(head, kOffsetAfter);
    }
  }
  // Server markup between the end and the carrier is not taken apart: the
  // carrier then keeps its property over that end.
  for (Run* up = end.GetContainer(); up && up != top; up = up->parent)
    if (StopsSplitting(up)) return 0;
  const int levels = LevelsUpTo(end, top);
  RunPos pos = end;
  if (!levels || !SplitUpTo(top, pos, atContent ? FALSE : TRUE)) return 0;
  end = pos;
  return levels;
}

// For "cd" selected in a B around "abcdef", the start split leaves "ab" in one B and "cdef" in
// another, and the end split then parts "cd" from "ef". Only the middle B lies in the working
// range.
bool CharRemovalContext::SplitCarriersAtEnds() {
  if (repairNesting_) {
    if (!invalidChars_.Repair(affectedRange_, workingRange_, resultRange_)) return false;
    workingRange_.start.Normalize();
    workingRange_.end.NormalizeForward();
  }
  // Both flags are read before the first split, since SplitAt rewrites the working ends they are
  // taken from.
  const bool startAtContent = workingRange_.start.run && workingRange_.start.run->IsContainer() &&
                              workingRange_.start.offset == kOffsetInsideStart;
  const bool endAtContent =
      workingRange_.end.run && workingRange_.end.run->IsContainer() && workingRange_.end.offset == kOffsetInsideEnd;
  int startLevels = 0;
  int endLevels = 0;
  if (Run* top = CarrierAround(workingRange_.start)) startLevels = SplitAt(true, top, startAtContent);
  // The carrier at the end is looked up after the start has been split, so the search sees the
  // tree as it now stands.
  if (Run* top = CarrierAround(workingRange_.end)) endLevels = SplitAt(false, top, endAtContent);
  // The selection follows down into the split-off pieces.
  resultRange_ = workingRange_;
  for (int i = 0; i < startLevels; ++i) StepInsideStart(resultRange_.start);
  resultRange_.start.Normalize();
  for (int i = 0; i < endLevels; ++i) StepInsideEnd(resultRange_.end);
  resultRange_.end.Normalize();
  return true;
}

// The split has to come before the walk, which would otherwise take the formatting off unselected
// text in the same carrier. Only SCAN_STOPPED counts as a failure of the walk; after any other
// state the merge pass still runs.
HRESULT CharRemovalContext::Apply() {
  if (!ready_ || !SplitCarriersAtEnds()) return E_FAIL;
  scanState_ = SCAN_SKIP;
  WalkRange();
  if (scanState_ == SCAN_STOPPED) return E_FAIL;
  CharacterMergePass pass(rules_, factory_, noMerge_);
  pass.Run(affectedRange_, resultRange_);
  return S_OK;
}

// ---- RemoveCharContext ----

RemoveCharContext::RemoveCharContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                     ICorvelRunFactory& factory, CorvelRunManager* runManager, const RunRange& range,
                                     int tagId, const RunRange& selection, bool noMerge)
    : CharRemovalContext(rules, encoder, factory, runManager, range, selection, noMerge), tagId_(tagId) {
  // The base constructor's early return does not end this one, so the test is repeated; ready_ is
  // then not set here and Apply fails.
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  RunRange widened;
  if (invalidChars_.FindInvalidRuns(workingRange_, widened, tagId_)) {
    affectedRange_.Merge(widened);
    WidenToWholeTextRuns(affectedRange_);
    repairNesting_ = true;
  } else {
    WidenOverCarriers();
  }
  ready_ = 1;
}

bool RemoveCharContext::IsOwnTag(const Run* run) const { return IsElementOfTag(run, tagId_, true); }

// A run that has the tag but is not of kind RUN_ELEMENT counts as no carrier.
Run* RemoveCharContext::CarrierAround(const RunPos& pos) const {
  Run* element = EnclosingTagBelowStops(pos, tagId_);
  return element && element->kind == RUN_ELEMENT ? element : nullptr;
}

// The walker calls this for empty elements of all tags, hence the test for the image. The normal
// visit follows in either case.
int RemoveCharContext::OnEmptyElement(RunWalker* walker, Run* run, int kind, int leaving, void* user) {
  // A link taken off an image map's image takes its server-side map along.
  if (run->tag == TAG_IMG) run->RemoveAttribute(ATTR_ISMAP);
  return WalkMachine<DocEditContext>::VisitRun(walker, run, kind, leaving, user);
}

// The base fills the callbacks first, so that the replacement made here is the one that stays.
// Only removing links needs it.
int RemoveCharContext::InitWalker(RunWalker* walker) {
  DocEditContext::InitWalker(walker);
  if (tagId_ == TAG_A) walker->callbacks[RUN_EMPTY_TAG] = &OnEmptyElement;
  return 1;
}

// The element itself is going to be dissolved, so the base class is not asked whether it may stand
// at the insert position.
bool RemoveCharContext::CanPlace(Run* run) { return IsOwnTag(run) || DocEditContext::CanPlace(run); }

int RemoveCharContext::EnterContainer(Run* run) {
  if (!IsOwnTag(run)) return DocEditContext::EnterContainer(run);
  EnterDissolved(run);
  return 1;
}

// Pairs with EnterContainer through the same tag test. The element is deleted only after it has
// been left, and only if it is empty. SCAN_REFUSED, set when no depth remains, is not an error to
// Apply.
int RemoveCharContext::LeaveContainer(Run* run) {
  if (!IsOwnTag(run)) return DocEditContext::LeaveContainer(run);
  LeaveDissolved(run);
  DeleteIfEmpty(run);
  if (walkDepth_ <= 0) scanState_ = SCAN_REFUSED;
  return 1;
}

// ---- RemoveFontContext ----

RemoveFontContext::RemoveFontContext(const HTMLTagRules& rules, const EntityEncoder& encoder,
                                     ICorvelRunFactory& factory, CorvelRunManager* runManager, const RunRange& range,
                                     int tagId, int attrId, const RunRange& selection, bool noMerge, bool useStyles,
                                     StyleFolder* folder)
    : CharRemovalContext(rules, encoder, factory, runManager, range, selection, noMerge),
      tagId_(tagId),
      attrId_(attrId),
      useStyles_(useStyles),
      folder_(folder) {
  if (!workingRange_.start.run || !workingRange_.end.run) return;
  // Retargeting comes before the widening, because WidenOverCarriers starts from the affected
  // range copied here.
  if (useStyles_ && HasStylePropertyForAttribute(attrId_)) {
    workingRange_.start.Normalize();
    workingRange_.end.NormalizeForward();
    TargetStyleElement();
    affectedRange_ = workingRange_;
  }
  // Unlike the constructor for plain tags, this one widens over the carriers even when invalid
  // nesting is found as well; the widened range is then merged in.
  WidenOverCarriers();
  RunRange widened;
  if (invalidChars_.FindInvalidRuns(workingRange_, widened, INVALID_TAG_ID)) {
    affectedRange_.Merge(widened);
    WidenToWholeTextRuns(affectedRange_);
    repairNesting_ = true;
  }
  endBlock_ = workingRange_.end.FindEnclosingTagInSet(rules.BlockTags(), false);
  ready_ = 1;
}

// The working range is replaced only when the target is exactly one whole element, from just
// before it to just after it. Otherwise the given range stands.
void RemoveFontContext::TargetStyleElement() {
  RunRange target;
  if (GetStyleTargetRange(workingRange_, &target, rules_, false) == 1 && target.start.run &&
      target.start.run == target.end.run && target.start.offset == kOffsetBefore && target.end.offset == kOffsetAfter)
    workingRange_ = target;
}

bool RemoveFontContext::HasProperty(const Run* run) const {
  CString value;
  return GetFontAttribute(run->attrs, attrId_, value, useStyles_, folder_);
}

// In style mode a block qualifies too, provided neither end cuts into it: each end must lie
// outside the block or exactly at the edge of its content. With the start after the "a" of a
// paragraph "abc", that paragraph is no target.
bool RemoveFontContext::IsTarget(const Run* run) const {
  if (IsElementOfTag(run, tagId_, true)) return true;
  return useStyles_ && run->kind == RUN_ELEMENT && run->IsBlockElement(false) &&
         (!workingRange_.start.IsWithin(run) ||
          workingRange_.start == RunPos{const_cast<Run*>(run), kOffsetInsideStart}) &&
         (!workingRange_.end.IsWithin(run) || workingRange_.end == RunPos{const_cast<Run*>(run), kOffsetInsideEnd});
}

// True when dissolving the element loses nothing but the property. A FONT with only a color has a
// count of 1 and can go; with a face as well the count is 2 and it must be kept as a copy. Without
// the property, any attribute at all keeps it.
bool RemoveFontContext::NothingElseLeft(const Run* run) const {
  const int count = useStyles_ ? CountFontAttributes(run->attrs, true, folder_) : CountFontAttributes(run);
  return HasProperty(run) ? count < 2 : count == 0;
}

HRESULT RemoveFontContext::Apply() {
  if (!useStyles_) return CharRemovalContext::Apply();
  if (!ready_ || !SplitCarriersAtEnds()) return E_FAIL;
  RemoveStylePropertyInRange(factory_, workingRange_, attrId_, folder_,
                             {&workingRange_, &affectedRange_, &resultRange_});
  return S_OK;
}

// The search goes on past the first match, so that nested carriers are all split: with one colored
// FONT inside another, the outer one is returned. A stop tag ends the search before it is
// considered itself.
Run* RemoveFontContext::CarrierAround(const RunPos& pos) const {
  Run* outermost = nullptr;
  for (Run* up = pos.GetContainer(); up; up = up->parent) {
    if (up->kind != RUN_ELEMENT) continue;
    if (IsEnclosureStopTag(up->tag)) break;
    if (IsTarget(up) && HasProperty(up)) outermost = up;
  }
  return outermost;
}

bool RemoveFontContext::StopsSplitting(const Run* run) const {
  return run->kind == RUN_ELEMENT && TagHasLibraryText(run->tag, false);
}

// The block around the range's end is refused before the base class is asked. Without such a block
// endBlock_ is null and no run is refused on its account.
bool RemoveFontContext::CanPlace(Run* run) { return run != endBlock_ && DocEditContext::CanPlace(run); }

int RemoveFontContext::OnResumeAfter(Run*, int) {
  // Nothing goes back into a carrier the walk has left.
  scanState_ = SCAN_SKIP;
  return 1;
}

// A FONT with a face and a color that loses its color is cloned, the color is taken off the clone,
// and the content moves there. The original keeps its attributes while it is emptied. A failed
// clone returns 0 before the carrier is entered.
int RemoveFontContext::EnterContainer(Run* run) {
  if (!IsTarget(run)) return DocEditContext::EnterContainer(run);
  if (NothingElseLeft(run)) {
    EnterCarrier(run, false, entered_);
    return 1;
  }
  Run* copy = nullptr;
  if (FAILED(CloneToInsertPos(run, &copy))) return 0;
  RemoveFontProperty(copy, attrId_, useStyles_, folder_, &workingRange_);
  EnterCarrier(run, true, entered_);
  return 1;
}

// What was decided on entry is looked up in entered_, not worked out again; a run not recorded
// there gets the ordinary treatment.
int RemoveFontContext::LeaveContainer(Run* run) {
  if (!LeaveCarrier(run, entered_)) return DocEditContext::LeaveContainer(run);
  // The emptied carrier stays for the merge pass to remove.
  return 1;
}
