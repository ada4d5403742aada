/*
 * Gathers the edits made between two layer passes into one container run. Add moves the container
 * up to the nearest run holding both it and the new range, and Take hands out its span and empties
 * the scope. The container is kept as a unique key, so a run that has gone since is noticed.
 */
#include "engine/document/rendering/layer_check_scope.h"

namespace {

// Up the tree, through the owners of nested trees.
Run* LayerScopeParent(const Run* run) { return run->parent ? run->parent : run->NestedHost(); }

bool LayerScopeHolds(const Run* ancestor, const Run* run) {
  for (const Run* up = run; up; up = LayerScopeParent(up))
    if (up == ancestor) return true;
  return false;
}

// Climbs from a, so the first run that also holds b is the deepest; runs of separate trees give
// null.
Run* LayerScopeCommonAncestor(Run* a, Run* b) {
  for (Run* up = a; up; up = LayerScopeParent(up))
    if (LayerScopeHolds(up, b)) return up;
  return nullptr;
}

// A position before or after a run lies in its parent's list of children,
// where runs may have come or gone.
Run* LayerScopeContainerOf(const RunPos& pos) {
  const bool besideRun = pos.offset == kOffsetBefore || pos.offset == kOffsetAfter;
  return besideRun && pos.run->parent ? pos.run->parent : pos.run;
}

}  // namespace

void LayerCheckScope::Add(const RunRange& range) {
  if (whole_) return;
  Run* changed = range.start.run && range.end.run
                     ? LayerScopeCommonAncestor(LayerScopeContainerOf(range.start), LayerScopeContainerOf(range.end))
                     : nullptr;
  if (changed && container_.run)
    changed = container_.IsCurrent() ? LayerScopeCommonAncestor(container_.run, changed) : nullptr;
  if (changed)
    container_ = RunUniqueKey::Of(changed);
  else
    RequireWholeTree();
}

RunRange LayerCheckScope::Take(Run* root, const RunRange& whole) {
  const RunUniqueKey container = container_;
  const bool everything = whole_;
  whole_ = false;
  container_ = RunUniqueKey();
  if (!everything && !container.run) return RunRange();
  // An unlinked run that was not freed can still be current; the climb to root rules it out.
  if (everything || container.run == root || !container.IsCurrent() || !LayerScopeHolds(root, container.run))
    return whole;
  RunRange span;
  span.SetRunSpan(container.run, container.run);
  return span;
}
