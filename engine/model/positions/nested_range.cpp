/*
 * Moves the ends of a range between a nested tree and the run that hosts it: PrepareForEdit brings
 * them out to the host, EnterNestedTrees takes them in. Both set NestedWalkMode first, even when
 * an end has no run, then treat each end separately and return 1 if either moved.
 */
#include "engine/model/positions/run_pos.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// The first ancestor-or-self that is the top of a nested tree (source links).
Run* NestedTopOf(Run* run) {
  for (; run; run = run->parent)
    if (run->NestedHost()) return run;
  return nullptr;
}

// The first ancestor-or-self that owns a nested tree (source links).
Run* NestedHostOf(Run* run) {
  for (; run; run = run->parent)
    if (run->NestedTop()) return run;
  return nullptr;
}

}  // namespace

int RunRange::PrepareForEdit() {
  NestedWalkMode = 0;
  if (!start.run || !end.run) return 0;
  const HTMLTagRules& rules = WritingTagRules();
  int moved = 0;
  // A start that reaches the tree's top by skipping inline ends goes after the host and leaves it
  // out of the range; otherwise it goes before the host and takes it in whole. The end below
  // mirrors this.
  if (Run* top = NestedTopOf(start.run); top && top->NestedHost() != start.run) {
    Run* host = top->NestedHost();
    RunPos out = start;
    out.SkipInlineEndsForward(rules);
    start.Set(host, out.run == top ? kOffsetAfter : kOffsetBefore);
    moved = 1;
  }
  if (Run* top = NestedTopOf(end.run); top && top->NestedHost() != end.run) {
    Run* host = top->NestedHost();
    RunPos out = end;
    out.SkipInlineStartsBackward(rules);
    end.Set(host, out.run == top ? kOffsetBefore : kOffsetAfter);
    moved = 1;
  }
  return moved;
}

int RunRange::EnterNestedTrees() {
  NestedWalkMode = 1;
  if (!start.run || !end.run) return 0;
  int moved = 0;
  if (Run* host = NestedHostOf(start.run); host && host->NestedTop() != start.run) {
    Run* top = host->NestedTop();
    // A start after the host goes behind the last nested child, so the nested content stays
    // outside the range. A tree with no children leaves the start beside the host, on the matching
    // side.
    if (start == RunPos{host, kOffsetAfter}) {
      if (Run* last = top->GetLastChild())
        start.Set(last, kOffsetAfter);
      else
        start.SetAfterRun(host);
    } else if (Run* first = top->GetFirstChild()) {
      start.Set(first, kOffsetBefore);
    } else {
      start.SetBeforeRun(host);
    }
    moved = 1;
  }
  if (Run* host = NestedHostOf(end.run); host && host->NestedTop() != end.run) {
    Run* top = host->NestedTop();
    if (end == RunPos{host, kOffsetBefore}) {
      if (Run* first = top->GetFirstChild())
        end.Set(first, kOffsetBefore);
      else
        end.SetBeforeRun(host);
    } else if (Run* last = top->GetLastChild()) {
      end.Set(last, kOffsetAfter);
    } else {
      end.SetAfterRun(host);
    }
    moved = 1;
  }
  return moved;
}
