/*
 * Works out which range a style change on a given range acts on. GetStyleTargetRange widens a copy
 * over blank text, steps its ends out of nested containers and tightens it to one run; the kind of
 * that run then decides the answer. Block and inline elements go through ElementTarget, which may
 * climb to a parent or descend into a tag of another library. The result is 1 when out holds a
 * chosen target and 0 when out is just the input range.
 */
#include <algorithm>
#include <iterator>

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"

namespace {

constexpr int kTableLikeTags[] = {TAG_BODY, TAG_CAPTION, TAG_TABLE, TAG_TD, TAG_TH, TAG_TR};
constexpr int kCaretHolderTags[] = {TAG_BODY, TAG_CAPTION, TAG_QVTINSTANCE_EDITABLE, TAG_TABLE, TAG_TD, TAG_TH, TAG_TR};

template <size_t N>
bool IsElementIn(const Run* run, const int (&tags)[N]) {
  return run && run->kind == RUN_ELEMENT && std::find(std::begin(tags), std::end(tags), run->tag) != std::end(tags);
}

bool HasClass(const Run* run) { return run->GetAttribute(ATTR_CLASS, nullptr, false) != nullptr; }

RunRange Whole(Run* run) { return RunRange({run, kOffsetBefore}, {run, kOffsetAfter}, 2); }

RunRange SkippingBlanks(RunRange range) {
  // The start moves back and the end moves forward, so two ranges that differ just in blank text
  // at their edges come out equal.
  range.start.SkipBlankText();
  range.end.SkipBlankTextForward();
  return range;
}

bool SameAfterSkippingBlanks(const RunRange& a, const RunRange& b) {
  const RunRange x = SkippingBlanks(a);
  const RunRange y = SkippingBlanks(b);
  return x.start == y.start && x.end == y.end;
}

// The element that alone fills the container's inside (blank text aside).
Run* OnlyElementInside(Run* container) {
  RunPos first{container, kOffsetInsideStart};
  RunPos last{container, kOffsetInsideEnd};
  // The two inner edges move towards each other. They meet before and after the same run when
  // nothing but blank text surrounds it; an empty container or one with two elements fails the
  // test.
  first.SkipBlankTextForward();
  last.SkipBlankText();
  if (first.offset != kOffsetBefore || last.offset != kOffsetAfter || first.run != last.run) return nullptr;
  return first.run && first.run->kind == RUN_ELEMENT ? first.run : nullptr;
}

// Steps an end that stands at the edge of a container below `element`'s
// children out of that container, as long as it stays at such an edge.
void StepOutBelow(RunPos& pos, const Run* element, bool atStart) {
  const int edge = atStart ? kOffsetInsideStart : kOffsetInsideEnd;
  while (pos.run && pos.run->IsContainer() && pos.offset == edge && pos.run != element &&
         pos.run->AncestorDistance(element) > 0) {
    const RunPos before = pos;
    if (atStart) {
      pos.offset = kOffsetBefore;
      pos.SkipBlankText();
    } else {
      pos.offset = kOffsetAfter;
      pos.SkipBlankTextForward();
    }
    // Stops when skipping blank text brought the position back to where this step began; the loop
    // would otherwise repeat the step forever.
    if (pos == before) return;
  }
}

// The element a style change on the element `run` acts on.
RunRange ElementTarget(Run* run) {
  Run* target = run;
  for (;;) {
    Run* parent = target->GetParent();
    const bool onlyInline = !target->IsBlockElement(false) && IsInlineTag(target->tag) && !HasClass(target);
    if (!onlyInline || !parent || parent->kind != RUN_ELEMENT || IsElementIn(parent, kCaretHolderTags) ||
        OnlyElementInside(parent) != target)
      break;
    target = parent;
  }
  RunRange result = Whole(target);
  // Tags of other tag libraries style what they hold.
  while (NeighbourTagDefinedByNonHTMLLibrary(target->tag)) {
    if (Run* only = OnlyElementInside(target)) {
      target = only;
      result = Whole(target);
      continue;
    }
    result.Set(target, kOffsetInsideStart, target, kOffsetInsideEnd, 2);
    break;
  }
  return result;
}

}  // namespace

int GetStyleTargetRange(const RunRange& range, RunRange* out, const HTMLTagRules&, bool wholeLink) {
  *out = range;
  RunRange copy = SkippingBlanks(range);
  if (Run* selected = GetSelectedElement(copy); selected && selected->kind == RUN_ELEMENT) {
    StepOutBelow(copy.start, selected, true);
    StepOutBelow(copy.end, selected, false);
  }
  // Tightening may fail and leave the start without a run, so each later use of run depends on
  // tightened being true.
  const bool tightened = TightenRunRange(copy.start, copy.end);
  Run* run = copy.start.run;
  if (tightened &&
      (HasClass(run) || run->kind == RUN_EMPTY_TAG || (wholeLink && run->kind == RUN_ELEMENT && run->tag == TAG_A))) {
    *out = Whole(run);
    return 1;
  }
  // The inside of a childless run stays as given. The test follows the one above, so an empty
  // element with a class is still taken whole.
  if (range.start.run == range.end.run && range.start.offset == kOffsetInsideStart &&
      range.end.offset == kOffsetInsideEnd && range.start.run && range.start.run->HasNoChildren())
    return 0;
  if (!tightened) return 0;

  if (IsElementIn(run, kTableLikeTags)) {
    if (SameAfterSkippingBlanks(copy, range)) return 0;
    // A caret in a cell, caption or body stays a caret; without this test it would grow to the
    // whole table part that tightening found.
    if (range.IsCollapsed() && IsElementIn(range.start.GetContainer(), kCaretHolderTags)) return 0;
    *out = copy;
    return 1;
  }
  if (run->kind == RUN_ELEMENT && (run->IsBlockElement(false) || IsInlineTag(run->tag))) {
    const RunRange target = ElementTarget(run);
    if (SameAfterSkippingBlanks(target, range)) return 0;
    *out = target;
    return 1;
  }
  *out = copy;
  return 1;
}
