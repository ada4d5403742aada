/*
 * Reduces two positions to the one run they enclose, and answers questions about selections from
 * that. TightenRunRange looks past blank text on both sides of each end for a shared run.
 * GetSelectedElement tries this first and otherwise takes the nearest run holding both ends.
 * ExpandToBlocks works apart from them: it climbs from each end to a block and then lifts one side
 * until the two blocks are siblings.
 */
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"

namespace {

// The run of the position when it stands at that offset on a run other than
// text.
Run* RunAtEdge(const RunPos& pos, int offset) {
  return pos.run && !pos.run->IsText() && pos.offset == offset ? pos.run : nullptr;
}

// Null does not equal null here: two ends that both found no run must not count as enclosing the
// same one.
bool Same(const Run* a, const Run* b) { return a && a == b; }

bool IsProperAncestorOf(const Run* ancestor, const Run* run) {
  // The climb begins at the parent, so a run is not its own ancestor.
  for (const Run* up = run ? run->GetParent() : nullptr; up; up = up->GetParent())
    if (up == ancestor) return true;
  return false;
}

}  // namespace

bool TightenRunRange(RunPos& start, RunPos& end) {
  RunPos startBack = start;
  RunPos startForward = start;
  RunPos endBack = end;
  RunPos endForward = end;
  startBack.SkipBlankText();
  startForward.SkipBlankTextForward();
  endBack.SkipBlankText();
  endForward.SkipBlankTextForward();
  Run* a = RunAtEdge(startBack, kOffsetInsideStart);
  Run* b = RunAtEdge(startForward, kOffsetBefore);
  Run* c = RunAtEdge(endBack, kOffsetAfter);
  Run* d = RunAtEdge(endForward, kOffsetInsideEnd);
  // The order of these tests matters, as more than one pair can match. With both ends just inside
  // a P that holds a single B, b and c are both B while a and d are both P; testing b and c first
  // selects the inner B.
  if (Same(b, c)) {
    start.Set(b, kOffsetBefore);
    end.Set(b, kOffsetAfter);
  } else if (Same(a, d)) {
    start.Set(a, kOffsetInsideStart);
    end.Set(a, kOffsetInsideEnd);
  } else if (Same(b, d)) {
    // In the two mixed cases one end stands outside the run and the other inside it; each end
    // keeps its own side.
    start.Set(b, kOffsetBefore);
    end.Set(b, kOffsetInsideEnd);
  } else if (Same(a, c)) {
    start.Set(a, kOffsetInsideStart);
    end.Set(a, kOffsetAfter);
  } else {
    // The caller's positions are still as they were passed, since they are written just in the
    // matching branches.
    return false;
  }
  return true;
}

Run* GetSelectedElement(const RunRange& range) {
  if (range.type == 0) return nullptr;
  RunRange copy = range;
  // Read before tightening, which can move copy.start to another run and so change its container.
  Run* container = copy.start.GetContainer();
  Run* answer = nullptr;
  bool byContainers = true;
  if (TightenRunRange(copy.start, copy.end)) {
    Run* selected = copy.start.run;
    // A selection that tightens to the body does not count as selecting it; the containers of the
    // ends decide instead.
    const bool isBody = selected->kind == RUN_ELEMENT && selected->tag == TAG_BODY;
    if (!isBody) {
      answer = selected->kind == RUN_ELEMENT || selected->kind == RUN_EMPTY_TAG ? selected : container;
      byContainers = false;
    }
  }
  if (byContainers) {
    answer = container;
    Run* endContainer = copy.end.GetContainer();
    // The nearest run holding both ends.
    if (!range.IsCollapsed() && answer && endContainer != answer) {
      while (answer && answer != endContainer && !IsProperAncestorOf(answer, endContainer))
        answer = answer->GetParent();
    }
  }
  // An object element is replaced by the element around it, so the checks below apply to that one.
  if (answer && answer->kind == RUN_OBJECT_ELEMENT) answer = answer->FindEnclosingElement();
  if (!answer || answer->tag == 0 || (!answer->IsTagged() && !answer->GetParent())) return nullptr;
  return answer;
}

bool ExpandToBlocks(const RunRange& range, RunRange* out) {
  auto blockAt = [](Run* run) {
    for (; run; run = run->GetParent())
      if (run->IsBlockElement(false)) return run;
    return static_cast<Run*>(nullptr);
  };
  Run* first = blockAt(range.start.run);
  Run* last = blockAt(range.end.run);
  if (!first || !last) return false;
  // One side is lifted, never both. For a P in the body and a P in a DIV in the body, last climbs
  // from its P to the DIV, a sibling of first. If last finds no such ancestor, first climbs
  // instead; if that fails too, the result is false and out is untouched.
  if (first->GetParent() != last->GetParent()) {
    Run* lifted = last;
    while (lifted && lifted->GetParent() != first->GetParent()) lifted = lifted->GetParent();
    if (lifted) {
      last = lifted;
    } else {
      while (first && first->GetParent() != last->GetParent()) first = first->GetParent();
      if (!first) return false;
    }
  }
  out->Set(first, kOffsetBefore, last, kOffsetAfter, 2);
  return true;
}
