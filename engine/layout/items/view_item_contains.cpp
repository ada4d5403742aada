// Whether a run position lies within an item's stretch of the run tree.
#include "engine/layout/items/view_item.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"

namespace {

bool IsListTag(int tag) { return tag == TAG_DIR || tag == TAG_MENU || tag == TAG_OL || tag == TAG_UL; }

// Holds pointers to the caller's positions, which must outlive the walk.
struct ContainsWalk {
  const RunPos* pos;
  const RunPos* start;
  const RunPos* end;
  int exact;
  bool found = false;
};

// Both limits count as inside: with start 5 and end 12 in one run, 5 and 12 hold but 4 and 13
// don't. An end behind the run sets no upper limit.
bool TextHolds(const ContainsWalk& w, Run* run) {
  const int at = w.pos->EffectiveOffset();
  if (run == w.start->run && at < w.start->EffectiveOffset()) return false;
  if (run == w.end->run && w.end->offset != kOffsetAfter && at > w.end->EffectiveOffset()) return false;
  return true;
}

// A stretch that starts behind a leaf or ends before it holds just that one place of the leaf.
bool LeafHolds(const ContainsWalk& w, Run* run) {
  if (run == w.start->run && w.start->offset == kOffsetAfter && !(*w.pos == *w.start)) return false;
  if (run == w.start->run && w.start->offset == 0 && run->tag == TAG_BR && w.exact && *w.pos == *w.start) return false;
  if (run == w.end->run && w.end->offset == 0 && !(*w.pos == *w.end)) return false;
  return true;
}

int Visit(RunWalker* walker, Run* run, int kind, int leaving, void*) {
  auto& w = *static_cast<ContainsWalk*>(walker->user);
  if (run != w.pos->run) return kWalkContinue;
  const int off = w.pos->offset;
  bool holds = false;
  if (kind == RUN_TEXT) {
    holds = TextHolds(w, run);
  } else if (kind == RUN_DIRECTIVE || kind == RUN_EMPTY_TAG || kind == RUN_VERBATIM) {
    holds = LeafHolds(w, run);
  } else if (!leaving) {
    // Entering an element answers for the places before it and just inside its start; leaving it
    // answers for the two at its end.
    holds = off == 0 || off == 1;
  } else {
    holds = off == kOffsetAfter || off == kOffsetInsideEnd;
    if (run->tag == TAG_FORM && w.start->run == run && w.start->offset == kOffsetAfter) holds = false;
  }
  if (!holds) return kWalkContinue;
  w.found = true;
  return kWalkStop;
}

}  // namespace

int ViewItem::ContainsPosition(const RunPos* pos, int exact) {
  if (!pos->run) return 0;
  if (!exact && (*pos == start || *pos == end)) return 1;
  Run* r = pos->run;
  // With exact unset, both ends have been accepted above, so a match with start or end from here
  // on means exact is set. A place before a list is refused as a start but accepted as an end, so
  // it goes to the item in front of the list.
  if (*pos == start) {
    if (r->kind == RUN_EMPTY_TAG && r->tag != TAG_BR) return exact && pos->offset == kOffsetAfter ? 0 : 1;
    if (r->kind == RUN_ELEMENT) {
      if (pos->offset == 0) return IsListTag(r->tag) ? 0 : 1;
      return pos->offset == 1 && r->tag == TAG_LI ? 0 : 1;
    }
    if (r->kind == RUN_OBJECT_ELEMENT) {
      if (exact && pos->offset == kOffsetAfter) return 0;
    } else if (!(r->kind == RUN_EMPTY_TAG && r->tag == TAG_BR)) {
      return 1;
    }
  }
  if (*pos == end) {
    // Text items meeting at offset 12 of a run don't both claim it: the first refuses it here, the
    // second accepts it as its start.
    if (r->kind == RUN_TEXT) return 0;
    if (r->kind == RUN_EMPTY_TAG && r->tag == TAG_BR) return 1;
    if (r->kind == RUN_ELEMENT && pos->offset == 0 && IsListTag(r->tag)) return 1;
  }
  if (!start.run || !end.run) return 0;
  ContainsWalk w{pos, &start, &end, exact};
  RunWalker walker;
  for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) walker.callbacks[kind] = &Visit;
  walker.Walk(RunRange(start, end, 2), &w);
  return w.found ? 1 : 0;
}

int ViewItem::ContainsPositionInSource(const RunPos* pos, int exact) {
  // The scope object lives until the answer is ready, so the whole walk runs in mode 1.
  NestedWalkModeScope sourceMode(1);
  return ContainsPosition(pos, exact);
}
