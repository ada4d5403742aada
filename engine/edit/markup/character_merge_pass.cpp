/*
 * Tidies inline elements by walking the range again and again until a walk changes nothing. An
 * inline element goes on open_ when entered and into done_ when left, and only then is it joined,
 * dropped or kept, because the elements inside it have been dealt with by that time. The ends of
 * mergeRange_ and resultRange_ are moved off an element before it is freed, since the next walk
 * uses the first and the caller gets the second back.
 */
#include "engine/edit/markup/character_merge_pass.h"

#include <algorithm>
#include <iterator>

#include "engine/model/history/reformat_settings.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"
#include "platform/base/strings/blank_chars.h"

namespace {

// A run without characters also counts as blank.
bool HoldsOnlyHtmlSpace(const Run* run) {
  const char16_t* chars = nullptr;
  const int length = run->GetTextSpan(0, &chars, run->TextLengthFrom(0));
  for (int i = 0; i < length; ++i)
    if (!IsHtmlSpace(chars[i])) return false;
  return true;
}

bool IsNamedAnchor(const Run* run) { return run->tag == TAG_A && run->GetAttribute(ATTR_NAME, nullptr, false); }

}  // namespace

CharacterMergePass::CharacterMergePass(const HTMLTagRules& rules, ICorvelRunFactory& factory, bool noMerge)
    : rules_(rules), factory_(factory), noMerge_(noMerge), heuristicVersion_(GetHeuristicVersion()) {}

int CharacterMergePass::Run(const RunRange& mergeRange, RunRange& resultRange) {
  mergeRange_ = mergeRange;
  resultRange_ = resultRange;
  do {
    changed_ = false;
    open_.clear();
    // Both collections hold bare pointers, and the last walk may have freed some of those
    // elements, so nothing is carried over into the next one.
    done_.clear();
    // The range can start inside a PRE whose beginning the walk does not pass, so the flag is
    // first taken from the ancestors.
    insidePre_ = mergeRange_.start.FindEnclosingTag(TAG_PRE, false) != nullptr;
    RunWalker walker;
    walker.callbacks[RUN_ELEMENT] = &OnElement;
    walker.Walk(mergeRange_, this);
    everChanged_ = everChanged_ || changed_;
  } while (changed_);
  // The two ends of a caret may name one place in different ways; normalising both in the same
  // direction brings them together.
  if (RunPos::SameNormalized(resultRange_.start, resultRange_.end)) {
    resultRange_.start.Normalize();
    resultRange_.end.Normalize();
  }
  resultRange = resultRange_;
  return 1;
}

int CharacterMergePass::OnElement(RunWalker*, ::Run* run, int, int leaving, void* user) {
  CharacterMergePass& pass = *static_cast<CharacterMergePass*>(user);
  return leaving ? pass.Leave(run) : pass.Enter(run);
}

bool CharacterMergePass::TakesPart(const ::Run* run) const { return rules_.IsInlineTag(run->tag); }

bool CharacterMergePass::IsDone(const ::Run* run) const { return done_.count(run) != 0; }

int CharacterMergePass::Enter(::Run* run) {
  if (run->tag == TAG_PRE) insidePre_ = true;
  // An opaque element is not put on open_, so Leave finds no slot for it and leaves it as it is.
  if (rules_.IsOpaqueTag(run->tag)) return kWalkSkipChildren;
  if (TakesPart(run)) open_.push_back(run);
  return kWalkContinue;
}

int CharacterMergePass::Leave(::Run* run) {
  if (run->tag == TAG_PRE) insidePre_ = false;
  // Elements are left in the reverse order they were entered.
  auto slot = std::find(open_.rbegin(), open_.rend(), run);
  if (slot == open_.rend()) return kWalkContinue;
  // A reverse iterator's base is one past the element it refers to, so the iterator is advanced
  // once before base is taken.
  open_.erase(std::next(slot).base());
  done_.insert(run);
  const bool spaceBefore = HasSpaceBefore(run);
  if (run->GetFirstChild() && (HoldsMoreThanBlank(run) || insidePre_ || (heuristicVersion_ == 1 && !spaceBefore))) {
    if (noMerge_) return kWalkContinue;
    ::Run* previous = run->GetPrevSibling();
    // IsDone admits only a neighbour this walk has already left, so one lying before the merge
    // range is not joined. Of three equal neighbours, the second goes into the first, and the
    // third then finds the first as its previous sibling and follows.
    if (previous && previous->kind == RUN_ELEMENT && previous->tag == run->tag && IsDone(previous) &&
        previous->attrs.SameValues(run->attrs) && run->attrs.SameValues(previous->attrs)) {
      MergeInto(run, previous);
      return kWalkContinue;
    }
    // A FONT alone inside inline elements that follow an equal FONT: the
    // elements move into that FONT and this one dissolves. The tree changed
    // beyond the walk's next steps, so this pass ends and another begins.
    if (run->tag == TAG_FONT && MergeIntoPreviousFont(run)) return kWalkStop;
    return kWalkContinue;
  }
  // An empty A with a name is still a link target, so it stays.
  if (IsNamedAnchor(run)) return kWalkContinue;
  // An empty element that holds an end of the selection is kept, or a caret placed in a fresh
  // wrapper would lose it. An end just before or after the element does not protect it.
  for (const RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->IsWithin(run) || (end->run == run && end->offset != kOffsetBefore && end->offset != kOffsetAfter))
      return kWalkContinue;
  Drop(run);
  return kWalkContinue;
}

bool CharacterMergePass::HoldsMoreThanBlank(const ::Run* run) const {
  for (const ::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling())
    if (!child->IsText() || !HoldsOnlyHtmlSpace(child)) return true;
  return false;
}

// Searches backwards through the siblings, and up through inline parents where there are none.
// Reaching the start of a parent that is not inline means no space. An inline sibling is stepped
// over without looking inside: with the text "a ", then a B, then the run, the answer comes from
// "a " and is true.
bool CharacterMergePass::HasSpaceBefore(::Run* run) const {
  for (::Run* at = run;;) {
    ::Run* prev = at->GetPrevSibling();
    if (!prev) {
      at = at->GetParent();
      if (!at || !rules_.IsInlineTag(at->tag)) return false;
      continue;
    }
    if (prev->IsText()) {
      const char16_t* chars = nullptr;
      const int length = prev->GetTextSpan(0, &chars, prev->TextLengthFrom(0));
      return length == 0 || HoldsOnlyHtmlSpace(prev) || IsHtmlSpace(chars[length - 1]);
    }
    if (prev->IsTagged() &&
        (rules_.IsBlockTag(prev->tag) || IsListTag(prev->tag) || rules_.IsParagraphBreaker(prev->tag)))
      return true;
    at = prev;
  }
}

void CharacterMergePass::MergeInto(::Run* element, ::Run* previous) {
  ::Run* lastBefore = previous->GetLastChild();
  // Taken before the children move, while the last child of previous still marks the seam. With x
  // in previous and y in element, the joint is the place after x.
  const RunPos joint = lastBefore ? RunPos{lastBefore, kOffsetAfter} : RunPos{previous, kOffsetInsideStart};
  for (RunRange* range : {&mergeRange_, &resultRange_}) {
    for (RunPos* end : {&range->start, &range->end}) {
      if ((end->run == element && (end->offset == kOffsetBefore || end->offset == kOffsetInsideStart)) ||
          (end->run == previous && (end->offset == kOffsetAfter || end->offset == kOffsetInsideEnd))) {
        *end = joint;
      } else if (end->run == element && (end->offset == kOffsetInsideEnd || end->offset == kOffsetAfter)) {
        // The offset can stay as it is, because the end of previous will be where the end of
        // element was.
        end->run = previous;
      }
    }
  }
  while (::Run* child = element->UnlinkFirstChild()) previous->AppendChild(child);
  MoveEndsOff(element);
  element->Detach();
  factory_.Free(element);
  changed_ = true;
}

// Climbs through inline parents that hold a single child, up to the first with a sibling before
// it. For a FONT holding a, then a B holding an equal FONT around b, that parent is the B: the
// inner FONT dissolves, and the B moves to the end of the first FONT.
bool CharacterMergePass::MergeIntoPreviousFont(::Run* font) {
  ::Run* ancestor = nullptr;
  for (::Run* up = font->GetParent();
       up && up->kind == RUN_ELEMENT && rules_.IsInlineTag(up->tag) && up->GetFirstChild() == up->GetLastChild();
       up = up->GetParent()) {
    if (up->GetPrevSibling()) {
      ancestor = up;
      break;
    }
  }
  if (!ancestor) return false;
  ::Run* sibling = ancestor->GetPrevSibling();
  if (sibling->kind != RUN_ELEMENT || sibling->tag != TAG_FONT || !IsDone(sibling) ||
      !sibling->attrs.SameValues(font->attrs) || !font->attrs.SameValues(sibling->attrs))
    return false;
  MoveEndsOff(font);
  ::Run* after = font;
  while (::Run* child = font->UnlinkFirstChild()) {
    child->InsertAfterSibling(after);
    after = child;
  }
  font->Detach();
  factory_.Free(font);
  ancestor->Detach();
  sibling->AppendChild(ancestor);
  changed_ = true;
  return true;
}

void CharacterMergePass::Drop(::Run* element) {
  MoveEndsOff(element);
  // Version 1 takes blank content out along with the element; Leave lets that happen only where a
  // space already comes before it. Other versions lift the content out in its order.
  if (heuristicVersion_ == 1) {
    element->Detach();
    factory_.Free(element);
  } else {
    ::Run* after = element;
    while (::Run* child = element->UnlinkFirstChild()) {
      child->InsertAfterSibling(after);
      after = child;
    }
    element->Detach();
    factory_.Free(element);
  }
  changed_ = true;
}

void CharacterMergePass::MoveEndsOff(::Run* run) {
  for (RunRange* range : {&mergeRange_, &resultRange_}) range->MoveOffRun(run);
}
