// Carrying the changes of a difference out in the document.
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/model/diff/run_diff.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

constexpr int kReplaceSourceOpcode = 28;

// The container a position lies in; null for a place beside the root.
Run* DiffContainerOf(const RunPos& pos) {
  if (!pos.run) return nullptr;
  if (pos.offset == kOffsetBefore || pos.offset == kOffsetAfter || pos.run->kind == RUN_TEXT) return pos.run->parent;
  return pos.run;
}

bool DiffIsInside(const Run* run, const Run* ancestor) {
  for (const Run* at = run; at; at = at->parent)
    if (at == ancestor) return true;
  return false;
}

// The smallest container holding every place the changes touch in the
// page: the regions, the places runs are inserted at, the runs deleted,
// moved or given new attributes. A region's own range need not hold the
// changes listed under it, and the regions after the first are reached only
// once earlier ones changed the tree, so one snapshot of that container,
// taken before anything changes, is what undoes them all in order. Null when
// a change lies beside the root.
class ChangeEnclosure {
 public:
  explicit ChangeEnclosure(Run* top) : top_(top) {}
  void Add(Run* container) {
    if (!container) {
      besideRoot_ = true;
      return;
    }
    // Places in the new tree are reached through runs already counted.
    if (!DiffIsInside(container, top_)) return;
    if (!common_) {
      common_ = container;
      return;
    }
    while (common_ && !DiffIsInside(container, common_)) common_ = common_->parent;
  }
  void Add(const RunPos& pos) { Add(DiffContainerOf(pos)); }
  Run* Common() const { return besideRoot_ ? nullptr : common_; }

 private:
  Run* top_;
  Run* common_ = nullptr;
  bool besideRoot_ = false;
};

Run* DiffTopOf(Run* run) {
  while (run && run->parent) run = run->parent;
  return run;
}

// The range the edit saves: a single region's own when its changes lie in
// its container, else the enclosure's whole content (or the first region's
// range when a change lies beside the root).
RunRange SavedChangeRange(const std::vector<RunDiffChange>& changes) {
  const RunDiffChange* first = nullptr;
  int regions = 0;
  for (const RunDiffChange& change : changes) {
    if (change.type != kDiffRegion) continue;
    if (!first) first = &change;
    ++regions;
  }
  if (!first) return RunRange();
  ChangeEnclosure all(DiffTopOf(first->range.start.run));
  for (const RunDiffChange& change : changes) {
    switch (change.type) {
      case kDiffRegion:
        all.Add(change.range.start);
        all.Add(change.range.end);
        break;
      case kDiffInsert: all.Add(change.position); break;
      case kDiffDelete:
      case kDiffReplaceContainer:
      case kDiffAttributes:
        if (change.runA) all.Add(change.runA->parent);
        break;
      default: break;
    }
  }
  Run* common = all.Common();
  if (!common) return first->range;
  if (regions == 1) {
    ChangeEnclosure own(DiffTopOf(first->range.start.run));
    own.Add(first->range.start);
    own.Add(first->range.end);
    if (own.Common() == common) return first->range;
  }
  RunRange whole;
  whole.Set(common, kOffsetInsideStart, common, kOffsetInsideEnd, 2);
  return whole;
}

// Frees a deleted run, first taking out the runs below it that are still
// wanted: an old run matched into a new place may sit in a container deleted
// before its own move comes, and the new tree's root may stand inside it.
void FreeDeletedRun(ICorvelRunFactory* factory, Run* run, const std::unordered_set<Run*>& pendingMoves) {
  if (pendingMoves.count(run)) {
    run->Detach();
    return;
  }
  std::vector<Run*> rescued;
  if (!pendingMoves.empty()) {
    for (Run* at = run->FirstChildRaw(); at;) {
      if (pendingMoves.count(at)) {
        rescued.push_back(at);
      } else if (Run* child = at->FirstChildRaw()) {
        at = child;
        continue;
      }
      while (at && at != run && !at->NextRaw()) at = at->parent;
      at = at && at != run ? at->NextRaw() : nullptr;
    }
  }
  for (Run* moved : rescued) moved->Detach();
  factory->Free(run);
}

void InsertRun(ICorvelRunFactory* factory, RunPos at, Run* run, int charSet) {
  run->Detach();
  const bool text = run->kind == RUN_TEXT;
  const int subtype = run->tag;
  // As an entity it is not merged into a neighbouring text run.
  if (text) run->tag = TEXT_ENTITY;
  if (FAILED(factory->InsertRunAtPos(at, run, charSet))) {
    run->tag = subtype;
    factory->Free(run);
    return;
  }
  if (text) run->tag = subtype;
}

}  // namespace

int RunDiff::Apply(const RunRange& /*changed*/, std::vector<RunDiffChange>& changes, IRunDiffDocument* document) {
  ICorvelRunFactory* factory = document->GetRunFactory();
  NestedWalkModeScope sourceOnly(0);
  document->BeginEdit(EditDescriptor(kReplaceSourceOpcode));
  int regions = 0;
  int allEqual = 1;
  for (const RunDiffChange& change : changes) {
    if (change.type != kDiffRegion) continue;
    ++regions;
    allEqual = allEqual && change.equal;
  }
  // The new tree's root stands in the page while a region is carried out
  // and is taken out at the end.
  std::unordered_set<Run*> pendingMoves{newRoot_};
  for (const RunDiffChange& change : changes)
    if ((change.type == kDiffInsert || change.type == kDiffReplaceContainer) && change.runA)
      pendingMoves.insert(change.runA);
  bool open = false;
  int equal = 0;
  for (RunDiffChange& change : changes) {
    if ((change.type == kDiffInsert || change.type == kDiffReplaceContainer) && change.runA != newRoot_)
      pendingMoves.erase(change.runA);
    switch (change.type) {
      case kDiffRegion: {
        if (open) {
          newRoot_->Detach();
          document->RefreshDocumentStructure(0);
        } else {
          document->BeginRangeEdit(SavedChangeRange(changes));
        }
        equal = regions > 1 ? allEqual : change.equal;
        RunPos at = change.range.start;
        newRoot_->Detach();
        factory->InsertRunAtPos(at, newRoot_, -1);
        open = true;
        break;
      }
      case kDiffInsert: InsertRun(factory, change.position, change.runA, document->GetCharSet()); break;
      case kDiffDelete:
        for (Run* run = change.runA; run;) {
          Run* next = run == change.lastRun ? nullptr : run->NextRaw();
          FreeDeletedRun(factory, run, pendingMoves);
          run = next;
        }
        break;
      case kDiffReplaceContainer: {
        // The old run takes its new copy's place; the copy waits with the new
        // tree, which is freed at the end.
        RunPos at;
        at.Set(change.runB, kOffsetBefore);
        InsertRun(factory, at, change.runA, document->GetCharSet());
        change.runB->Detach();
        newRoot_->InsertFirstChild(change.runB);
        break;
      }
      case kDiffAttributes:
        std::swap(change.runA->attrs, change.runB->attrs);
        std::swap(change.runA->internalAttrs, change.runB->internalAttrs);
        NoteRunRemarked();
        break;
      default: break;
    }
  }
  newRoot_->Detach();
  factory->FreeChildren(newRoot_);
  factory->Free(newRoot_);
  newRoot_ = nullptr;
  return equal;
}
