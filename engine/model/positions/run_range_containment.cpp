/*
 * Answers containment questions by walking the range until a callback recognises the target. Each
 * method sets its callback only for the run kinds that matter, fills a record on the stack and
 * reads found when the walk is over. A position on a container is decided on entering or leaving
 * it, one on a leaf by comparing offsets.
 */
#include "engine/model/positions/run_match_callbacks.h"

namespace {

RunMatchRecord& RecordOf(void* user) { return *static_cast<RunMatchRecord*>(user); }

// Stops the walk for a no as well, since the position's run has been met and the answer is
// settled.
int Decide(RunMatchRecord& record, bool inside) {
  record.found = inside;
  return kWalkStop;
}

}  // namespace

int MatchRunCallback(RunWalker*, Run* run, int, int, void* user) {
  RunMatchRecord& record = RecordOf(user);
  return run == record.run ? Decide(record, true) : kWalkContinue;
}

int MatchTagCallback(RunWalker*, Run* run, int, int, void* user) {
  RunMatchRecord& record = RecordOf(user);
  return run->tag == record.tag ? Decide(record, true) : kWalkContinue;
}

int LocatePosCallback(RunWalker*, Run* run, int, int leaving, void* user) {
  RunMatchRecord& record = RecordOf(user);
  if (run != record.pos.run) return kWalkContinue;
  const RunRange& range = *record.range;
  const int offset = record.pos.offset;
  if (!leaving) {
    if (offset == kOffsetInsideStart) return Decide(record, true);
    // A range that starts at (b, 1) leaves out (b, 0), while one that starts in an earlier run
    // takes it in.
    if (offset == kOffsetBefore) return Decide(record, range.start.run != run || range.start.offset == kOffsetBefore);
    return kWalkContinue;  // the end forms are decided on leaving
  }
  if (offset == kOffsetInsideEnd) return Decide(record, true);
  if (offset == kOffsetAfter) return Decide(record, range.end.run != run || range.end.offset == kOffsetAfter);
  // Offsets 0 and 1 get here only when the walk did not report entering the run, so they count as
  // outside.
  return Decide(record, false);
}

int LocateLeafPosCallback(RunWalker*, Run* run, int, int, void* user) {
  RunMatchRecord& record = RecordOf(user);
  if (run != record.pos.run) return kWalkContinue;
  const RunRange& range = *record.range;
  const int from = range.StartOffsetIn(run);
  // A negative start means the range begins after this leaf. A range that starts in another run
  // gives 0 and takes the leaf from its front.
  if (from < 0) return Decide(record, false);
  const int offset = record.pos.offset;
  // The end form is numerically below any start offset, so it needs its own test.
  const bool afterStart = offset >= from || offset == kOffsetAfter;
  const bool beforeEnd = range.end.run != run || offset < range.EndOffsetIn(run);
  return Decide(record, afterStart && beforeEnd);
}

bool RunRange::ContainsRun(Run* r) const {
  // The kind serves as an index into the callbacks below, so larger kinds are turned away first.
  if (!r || r->kind > 7) return false;
  RunWalker walker;
  walker.callbacks[r->kind] = MatchRunCallback;
  RunMatchRecord record;
  record.run = r;
  walker.Walk(*this, &record);
  return record.found;
}

bool RunRange::ContainsTag(int tag) const {
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = MatchTagCallback;
  walker.callbacks[RUN_ELEMENT] = MatchTagCallback;
  RunMatchRecord record;
  record.tag = tag;
  walker.Walk(*this, &record);
  return record.found;
}

bool RunRange::ContainsPos(const RunPos& pos) const {
  if (!pos.run || pos.run->kind > 7) return false;
  RunWalker walker;
  walker.callbacks[pos.run->kind] = pos.run->IsContainer() ? LocatePosCallback : LocateLeafPosCallback;
  RunMatchRecord record;
  record.pos = pos;
  record.range = this;
  // A walk that ended without deciding leaves found clear.
  walker.Walk(*this, &record);
  // Both ends count as inside, even where the walk did not reach them or decided against them. The
  // comparison is by exact form, not by place.
  return record.found || pos == start || pos == end;
}
