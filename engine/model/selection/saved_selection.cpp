#include "engine/model/selection/saved_selection.h"

namespace {

// The next run in pre-order under top (the source tree as it is).
Run* NextInPreorder(const Run* top, Run* run) {
  if (run->IsContainer()) {
    if (Run* child = run->FirstChildRaw()) return child;
  }
  for (Run* at = run; at && at != top; at = at->parent) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

// The ordinals asked last on this thread. An answer holds while no run of
// any tree has been linked or unlinked since it was found, so repeated
// questions about a tree that only changes text (typing) cost no walk.
class OrdinalMemo {
 public:
  const Run* Find(const Run* top, const Run* run, int* ordinal) {
    Refresh();
    for (int i = 0; i < count_; ++i) {
      const Entry& e = entries_[i];
      if (e.top == top && e.run == run) {
        *ordinal = e.ordinal;
        return e.run;
      }
    }
    return nullptr;
  }
  // The entry of the nearest ordinal at or before the one asked, if any.
  const Run* FindAtOrBefore(const Run* top, int ordinal, int* found) {
    Refresh();
    const Run* best = nullptr;
    for (int i = 0; i < count_; ++i) {
      const Entry& e = entries_[i];
      if (e.top != top || !e.run || e.ordinal > ordinal || (best && e.ordinal <= *found)) continue;
      best = e.run;
      *found = e.ordinal;
    }
    return best;
  }
  // The latest answer for the tree.
  const Run* Latest(const Run* top, int* ordinal) {
    Refresh();
    for (int k = 1; k <= count_; ++k) {
      const Entry& e = entries_[(next_ - k + kSize) % kSize];
      if (e.top == top && e.run) {
        *ordinal = e.ordinal;
        return e.run;
      }
    }
    return nullptr;
  }
  void Remember(const Run* top, const Run* run, int ordinal) {
    Refresh();
    entries_[next_] = {top, run, ordinal};
    next_ = (next_ + 1) % kSize;
    if (count_ < kSize) ++count_;
  }

 private:
  static constexpr int kSize = 8;
  struct Entry {
    const Run* top;
    const Run* run;
    int ordinal;
  };
  void Refresh() {
    const unsigned long long now = RunTreeShapeEpoch();
    if (now == epoch_) return;
    epoch_ = now;
    count_ = next_ = 0;
  }

  unsigned long long epoch_ = ~0ull;
  Entry entries_[kSize] = {};
  int count_ = 0;
  int next_ = 0;
};

thread_local OrdinalMemo memo;

}  // namespace

// Steps in pre-order from one run to another, at most limit; -1 beyond.
int StepsBetween(const Run* top, const Run* from, const Run* to, int limit) {
  Run* at = const_cast<Run*>(from);
  for (int steps = 0; at && steps <= limit; at = NextInPreorder(top, at), ++steps)
    if (at == to) return steps;
  return -1;
}

int RunOrdinal(const Run* top, const Run* run) {
  int ordinal = -1;
  if (run && memo.Find(top, run, &ordinal)) return ordinal;
  // Edits tend to ask about runs near the last one asked (a run and its
  // parent, the next match of a search): a short walk from or to it first.
  constexpr int kNearby = 4096;
  int latestOrdinal = 0;
  if (const Run* latest = run ? memo.Latest(top, &latestOrdinal) : nullptr) {
    int steps = StepsBetween(top, latest, run, kNearby);
    if (steps >= 0)
      ordinal = latestOrdinal + steps;
    else if ((steps = StepsBetween(top, run, latest, kNearby)) >= 0)
      ordinal = latestOrdinal - steps;
    if (ordinal >= 0) {
      memo.Remember(top, run, ordinal);
      return ordinal;
    }
  }
  // The walk passes the run's parent on the way; edits ask for both.
  const Run* parent = run ? run->parent : nullptr;
  int parentOrdinal = -1;
  ordinal = 0;
  for (Run* at = const_cast<Run*>(top); at; at = NextInPreorder(top, at), ++ordinal) {
    if (at == parent) parentOrdinal = ordinal;
    if (at == run) {
      if (parentOrdinal >= 0) memo.Remember(top, parent, parentOrdinal);
      memo.Remember(top, run, ordinal);
      return ordinal;
    }
  }
  return -1;
}

Run* RunAtOrdinal(Run* top, int ordinal) {
  if (ordinal < 0 || !top) return nullptr;
  int from = 0;
  Run* at = const_cast<Run*>(memo.FindAtOrBefore(top, ordinal, &from));
  if (!at) {
    at = top;
    from = 0;
  }
  for (int i = from; at && i < ordinal; ++i) at = NextInPreorder(top, at);
  if (at && from != ordinal) memo.Remember(top, at, ordinal);
  return at;
}

Run* TopRunOf(Run* run) {
  while (run && run->parent) run = run->parent;
  return run;
}

namespace {

std::unique_ptr<SelectionState> CopyObjectState(const SelectionState* state) {
  if (!state || !state->CanCopyForHistory()) return nullptr;
  return std::unique_ptr<SelectionState>(state->CopyForHistory());
}

}  // namespace

SavedSelection& SavedSelection::operator=(const SavedSelection& other) {
  if (this == &other) return *this;
  startOrdinal = other.startOrdinal;
  startOffset = other.startOffset;
  endOrdinal = other.endOrdinal;
  endOffset = other.endOffset;
  type = other.type;
  objectState = CopyObjectState(other.objectState.get());
  return *this;
}

void SavedSelection::Save(Run* top, const RunRange& range) {
  objectState.reset();
  type = range.type;
  if (type == 0 || !top) {
    type = 0;
    return;
  }
  startOrdinal = RunOrdinal(top, range.start.run);
  startOffset = range.start.offset;
  endOrdinal = range.end.run == range.start.run ? startOrdinal : RunOrdinal(top, range.end.run);
  endOffset = range.end.offset;
  if (startOrdinal < 0 || endOrdinal < 0) {
    type = 0;
    return;
  }
  objectState = CopyObjectState(range.GetObjectSelectionData(0));
}

RunRange SavedSelection::Resolve(Run* top) const {
  if (type == 0 || !top) return RunRange();
  Run* start = RunAtOrdinal(top, startOrdinal);
  Run* end = RunAtOrdinal(top, endOrdinal);
  if (!start || !end) return RunRange();
  RunRange range;
  range.Set(start, startOffset, end, endOffset, type);
  if (objectState && start == end) objectState->RebindCopy(start);
  return range;
}
