/*
 * Stores a selection as run ordinals with offsets and turns it back into a range after runs were
 * replaced. Save and Resolve count the same pre-order walk, so the ends land on matching runs only
 * while the runs before them keep their number and order.
 */
#include "engine/model/saved_selection.h"

namespace {

// The next run in pre-order under top (the source tree as it is).
Run* NextInPreorder(const Run* top, Run* run) {
  if (run->IsContainer()) {
    if (Run* child = run->FirstChildRaw()) return child;
  }
  // Without a child, climbs to the nearest next sibling, stopping at top so that runs beside it
  // are not walked.
  for (Run* at = run; at && at != top; at = at->parent) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

}  // namespace

int RunOrdinal(const Run* top, const Run* run) {
  int ordinal = 0;
  for (Run* at = const_cast<Run*>(top); at; at = NextInPreorder(top, at), ++ordinal) {
    if (at == run) return ordinal;
  }
  return -1;
}

Run* RunAtOrdinal(Run* top, int ordinal) {
  Run* at = top;
  for (int i = 0; at && i < ordinal; ++i) at = NextInPreorder(top, at);
  return ordinal < 0 ? nullptr : at;
}

Run* TopRunOf(Run* run) {
  while (run && run->parent) run = run->parent;
  return run;
}

void SavedSelection::Save(Run* top, const RunRange& range) {
  type = range.type;
  if (type == 0 || !top) {
    type = 0;
    return;
  }
  startOrdinal = RunOrdinal(top, range.start.run);
  startOffset = range.start.offset;
  endOrdinal = range.end.run == range.start.run ? startOrdinal : RunOrdinal(top, range.end.run);
  endOffset = range.end.offset;
  // An end outside top makes the whole selection count as none.
  if (startOrdinal < 0 || endOrdinal < 0) type = 0;
}

RunRange SavedSelection::Resolve(Run* top) const {
  if (type == 0 || !top) return RunRange();
  Run* start = RunAtOrdinal(top, startOrdinal);
  Run* end = RunAtOrdinal(top, endOrdinal);
  if (!start || !end) return RunRange();
  RunRange range;
  range.Set(start, startOffset, end, endOffset, type);
  return range;
}
