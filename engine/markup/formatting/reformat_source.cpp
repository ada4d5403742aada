/*
 * Lays out markup source around an edit by comparing the tree before and after it. BeforeChange
 * records the range's container, the neighbours on either side and the runs between them;
 * FormatAfterCommit treats runs in that gap that were not recorded as new and hands them to a
 * SourceFormatter. The record serves one commit and is then dropped, so the two calls must come in
 * pairs. FormatDocument stands apart from this and uses neither the record nor the batch, typing
 * and option switches.
 */
#include "engine/markup/formatting/reformat_source.h"

#include <algorithm>
#include <vector>

#include "engine/markup/formatting/source_formatter.h"
#include "engine/markup/writer/markup_writer.h"

namespace {

// Before and after a container are positions in its parent, so they do not count as inside. Text
// and other runs that hold no children never do.
bool IsInside(const RunPos& pos) {
  return pos.run->IsContainer() && pos.offset != kOffsetBefore && pos.offset != kOffsetAfter;
}

Run* ContainerOf(const RunPos& pos) { return IsInside(pos) ? pos.run : pos.run->parent; }

// The child of container that holds run (or is it); null when none does.
Run* ChildOf(Run* container, Run* run) {
  while (run && run->parent != container) run = run->parent;
  return run;
}

// Walks up from b and returns the first run also on a's path, which is the deepest common one.
// Null when either is null or they share no tree.
Run* CommonContainer(Run* a, Run* b) {
  std::vector<Run*> path;
  for (Run* r = a; r; r = r->parent) path.push_back(r);
  for (Run* r = b; r; r = r->parent) {
    for (Run* p : path)
      if (p == r) return r;
  }
  return nullptr;
}

}  // namespace

ReformatSource::ReformatSource(IHTMLFormatProfile* profile, const DocTypeInfo* docType, ICorvelRunFactory* factory)
    : factory_(factory) {
  settings_.profile = profile;
  settings_.docType = docType;
  LoadSettings();
}

// The program's writers encode attribute values by the same preference.
void ReformatSource::LoadSettings() {
  LoadReformatSettings(settings_);
  SetAttributeEntityEncodingPreference(settings_.encodeEntitiesInAttributes);
}

int ReformatSource::SetOption(int option) {
  const int old = option_;
  option_ = option;
  return old;
}

HRESULT ReformatSource::FormatRuleForRun(const Run* run, DWORD* rule) const {
  ProfileRuleStage stage(settings_.profile);
  // The leading :: is needed: without it the name would find this member, not the free function.
  return ::FormatRuleForRun(stage, settings_, run, rule);
}

// The old record is cleared before the early return, so a commit after a batch or an empty range
// cannot match against stale runs.
void ReformatSource::BeforeChange(const RunRange& range) {
  noted_ = false;
  known_.clear();
  if (batch_ > 0 || !range.start.run || !range.end.run) return;
  Run* container = CommonContainer(ContainerOf(range.start), ContainerOf(range.end));
  if (!container) return;

  // The last child wholly before the range and the first wholly after it.
  Run* before = nullptr;
  if (range.start.run == container) {
    before = range.start.offset == kOffsetInsideStart ? nullptr : container->LastChildRaw();
  } else if (Run* child = ChildOf(container, range.start.run)) {
    // A range starting right after a child leaves that child outside. A start within a text run
    // puts the text inside, so the neighbour is the run before it. The end mirrors this.
    before = child == range.start.run && range.start.offset == kOffsetAfter ? child : child->PrevRaw();
  }
  Run* after = nullptr;
  if (range.end.run == container) {
    after = range.end.offset == kOffsetInsideStart ? container->FirstChildRaw() : nullptr;
  } else if (Run* child = ChildOf(container, range.end.run)) {
    after = child == range.end.run && range.end.offset == kOffsetBefore ? child : child->NextRaw();
  }

  container_ = RunUniqueKey::Of(container);
  before_ = RunUniqueKey::Of(before);
  after_ = RunUniqueKey::Of(after);
  std::vector<const Run*> stack;
  for (Run* r = before ? before->NextRaw() : container->FirstChildRaw(); r && r != after; r = r->NextRaw()) {
    stack.push_back(r);
  }
  while (!stack.empty()) {
    const Run* r = stack.back();
    stack.pop_back();
    // Descendants are recorded too, so a run added deep inside an old one can be told apart later.
    // Keys pair the pointer with a generation, so a new run at a reused address is not mistaken
    // for a recorded one.
    known_.insert(RunUniqueKey::Of(r));
    for (const Run* c = r->FirstChildRaw(); c; c = c->NextRaw()) stack.push_back(c);
  }
  noted_ = true;
}

// The outermost runs between the noted neighbours that the change made.
void ReformatSource::CollectNewRoots(std::vector<Run*>& roots) const {
  if (!noted_ || !container_.IsCurrent()) return;
  Run* container = container_.run;
  // If a neighbour is gone or has moved to another parent, the search widens to that end of the
  // container.
  Run* from =
      before_.IsCurrent() && before_.run->parent == container ? before_.run->NextRaw() : container->FirstChildRaw();
  const Run* stop = after_.IsCurrent() && after_.run->parent == container ? after_.run : nullptr;
  std::vector<Run*> stack;
  for (Run* r = from; r && r != stop; r = r->NextRaw()) stack.push_back(r);
  // Reversed so that popping from the back yields document order; the children pushed below are
  // reversed for the same reason.
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    Run* r = stack.back();
    stack.pop_back();
    if (!known_.count(RunUniqueKey::Of(r))) {
      roots.push_back(r);
      // A new run is not searched further: its subtree is laid out as a whole, and listing its
      // children would format them twice.
      continue;
    }
    const size_t mark = stack.size();
    for (Run* c = r->FirstChildRaw(); c; c = c->NextRaw()) stack.push_back(c);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
}

bool ReformatSource::FormatAfterCommit(const RunRange& selection, int reformat, int formatRange) {
  if (batch_ > 0) return true;
  bool ok = true;
  if (!(option_ & kOptionOff) && factory_) {
    // The typing hint holds back just this part; a requested range is still laid out.
    if (reformat && !typing_) {
      std::vector<Run*> roots;
      CollectNewRoots(roots);
      SourceFormatter formatter(settings_, factory_, false);
      // The call stands before "&& ok", so one failure does not keep the remaining roots from
      // being formatted.
      for (Run* root : roots) ok = formatter.FormatSubtree(root) && ok;
    }
    if (formatRange && selection.IsNonEmpty()) {
      Run* container = CommonContainer(ContainerOf(selection.start), ContainerOf(selection.end));
      Run* first = container ? ChildOf(container, selection.start.run) : nullptr;
      Run* last = container ? ChildOf(container, selection.end.run) : nullptr;
      // A start directly inside a container widens to the first child, and an end likewise to the
      // last. A selection from inside-start to inside-end of one element therefore takes all its
      // children.
      if (container && (!first || IsInside(selection.start))) first = container->FirstChildRaw();
      if (container && (!last || IsInside(selection.end))) last = container->LastChildRaw();
      // Siblings are gathered before any is formatted, so the walk does not depend on what the
      // formatting does to the list.
      std::vector<Run*> roots;
      for (Run* r = first; r; r = r->NextRaw()) {
        roots.push_back(r);
        if (r == last) break;
      }
      SourceFormatter formatter(settings_, factory_, true);
      for (Run* root : roots) ok = formatter.FormatSubtree(root) && ok;
    }
  }
  noted_ = false;
  known_.clear();
  return ok;
}

bool ReformatSource::FormatDocument(Run* root) {
  if (!root || !root->IsContainer() || !factory_) return false;
  SourceFormatter formatter(settings_, factory_, true);
  return formatter.FormatChildren(root);
}
