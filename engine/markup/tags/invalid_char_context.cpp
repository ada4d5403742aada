#include "engine/markup/tags/invalid_char_context.h"

#include <algorithm>

#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/text_run_queries.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"

namespace {

bool HoldsOnlyBlankText(const Run* container) {
  for (const Run* child = container->FirstChildRaw(); child; child = child->NextRaw())
    if (!IsBlankTaggedText(child)) return false;
  return true;
}

struct FindState {
  InvalidCharContext* context;
  int tagId;
  std::vector<Run*>* candidates;
};

// A segment of a split element's content: children that stay formatted
// together, one blank text or one child the element may not hold.
struct Segment {
  enum Kind { kWrapped, kLoose, kRefused } kind;
  std::vector<Run*> runs;
};

void MovePositionOffSplit(RunPos& pos, Run* element, bool kept, Run* first, Run* last, bool lastWrapped) {
  if (pos.run != element) return;
  switch (pos.offset) {
    case kOffsetBefore:
    case kOffsetInsideStart:
      if (!kept) pos.Set(first, kOffsetBefore);
      break;
    case kOffsetInsideEnd: pos.Set(last, lastWrapped ? kOffsetInsideEnd : kOffsetAfter); break;
    default: pos.Set(last, kOffsetAfter); break;
  }
}

}  // namespace

InvalidCharContext::InvalidCharContext(const HTMLTagRules& rules, ICorvelRunFactory& factory)
    : rules_(rules), factory_(factory) {}

InvalidCharContext::~InvalidCharContext() { FreeShells(); }

bool InvalidCharContext::Matches(const Run* run, int tagId) const {
  if (!run || run->kind != RUN_ELEMENT) return false;
  return tagId == INVALID_TAG_ID ? IsCharacterTag(run->tag) : run->tag == tagId;
}

bool InvalidCharContext::HoldsForbidden(int tag, const Run* element) const {
  std::vector<const Run*> pending{element};
  while (!pending.empty()) {
    const Run* container = pending.back();
    pending.pop_back();
    for (const Run* child = container->FirstChildRaw(); child; child = child->NextRaw()) {
      if (!rules_.Allows(tag, NestingTagOf(rules_, child))) return true;
      // Content of character elements is the element's own content once
      // they are split; other elements hold content of their own kind.
      if (child->kind == RUN_ELEMENT && IsCharacterTag(child->tag)) pending.push_back(child);
    }
  }
  return false;
}

bool InvalidCharContext::Fits(int tag, const Run* child) const {
  if (!rules_.Allows(tag, NestingTagOf(rules_, child))) return false;
  return !(child->kind == RUN_ELEMENT && IsCharacterTag(child->tag) && HoldsForbidden(tag, child));
}

void InvalidCharContext::Record(Run* run) {
  if (std::find(recorded_.begin(), recorded_.end(), run) != recorded_.end()) return;
  if (HoldsForbidden(run->tag, run)) recorded_.push_back(run);
}

bool InvalidCharContext::FindInvalidRuns(const RunRange& range, RunRange& widened, int tagId) {
  recorded_.clear();
  widened = range;
  if (!range.start.run || !range.end.run) return false;
  // Elements around the ends, outermost first, below the enclosure stops.
  for (const RunPos* end : {&range.start, &range.end}) {
    std::vector<Run*> around;
    for (Run* run = end->GetContainer(); run && !(run->IsTagged() && IsEnclosureStopTag(run->tag));
         run = run->GetParent())
      if (Matches(run, tagId)) around.push_back(run);
    for (auto it = around.rbegin(); it != around.rend(); ++it) Record(*it);
  }
  std::vector<Run*> inside;
  FindState state{this, tagId, &inside};
  RunWalker walker;
  walker.callbacks[RUN_ELEMENT] = [](RunWalker*, Run* run, int, int leaving, void* user) {
    auto* find = static_cast<FindState*>(user);
    if (!leaving && find->context->Matches(run, find->tagId)) find->candidates->push_back(run);
    return kWalkContinue;
  };
  walker.Walk(range, &state);
  for (Run* run : inside) Record(run);
  for (Run* run : recorded_) {
    RunRange span;
    span.SetRunSpan(run, run);
    widened.Merge(span);
  }
  return !recorded_.empty();
}

bool InvalidCharContext::Repair(RunRange& affected, RunRange& working, RunRange& result) {
  RunRange* ranges[3] = {&affected, &working, &result};
  std::vector<Task> tasks;
  for (auto it = recorded_.rbegin(); it != recorded_.rend(); ++it) tasks.push_back({false, *it, *it});
  bool ok = true;
  while (ok && !tasks.empty()) {
    const Task task = tasks.back();
    tasks.pop_back();
    ok = task.push ? PushInto(task.target, task.source, tasks) : SplitElement(task.target, tasks, ranges);
  }
  recorded_.clear();
  FreeShells();
  return ok;
}

bool InvalidCharContext::SplitElement(Run* element, std::vector<Task>& tasks, RunRange* ranges[3]) {
  if (!element->IsLinked()) return true;
  const int tag = element->tag;
  std::vector<Segment> segments;
  std::vector<Run*> group;
  auto closeGroup = [&] {
    if (group.empty()) return;
    if (std::all_of(group.begin(), group.end(), IsBlankTaggedText)) {
      for (Run* run : group) segments.push_back({Segment::kLoose, {run}});
    } else {
      segments.push_back({Segment::kWrapped, group});
    }
    group.clear();
  };
  for (Run* child = element->FirstChildRaw(); child; child = child->NextRaw()) {
    if (Fits(tag, child)) {
      group.push_back(child);
    } else {
      closeGroup();
      segments.push_back({Segment::kRefused, {child}});
    }
  }
  closeGroup();
  if (std::none_of(segments.begin(), segments.end(), [](const Segment& p) { return p.kind == Segment::kRefused; }))
    return true;

  // Every holder is made before the tree changes, so that a failure leaves
  // it as it was.
  const bool kept = segments.front().kind == Segment::kWrapped;
  std::vector<Run*> holders;
  for (size_t i = kept ? 1 : 0; i < segments.size(); ++i) {
    if (segments[i].kind != Segment::kWrapped) continue;
    Run* holder = nullptr;
    if (FAILED(factory_.Clone(element, &holder, FALSE))) {
      for (Run* made : holders) factory_.Free(made);
      return false;
    }
    holders.push_back(holder);
  }

  while (Run* child = element->FirstChildRaw()) child->Unlink();
  Run* previous = nullptr;
  size_t nextHolder = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& segment = segments[i];
    Run* placed = segment.runs.front();
    if (segment.kind == Segment::kWrapped) {
      placed = i == 0 && kept ? element : holders[nextHolder++];
      for (Run* run : segment.runs) placed->AppendChild(run);
    }
    if (placed != element) placed->InsertAfterSibling(previous ? previous : element);
    previous = placed;
    if (segment.kind == Segment::kRefused) tasks.push_back({true, placed, element});
  }
  Run* first = kept ? element : segments.front().runs.front();
  const bool lastWrapped = segments.back().kind == Segment::kWrapped;
  for (int i = 0; i < 3; ++i) {
    MovePositionOffSplit(ranges[i]->start, element, kept, first, previous, lastWrapped);
    MovePositionOffSplit(ranges[i]->end, element, kept, first, previous, lastWrapped);
  }
  if (!kept) {
    element->Unlink();
    shells_.push_back(element);
  }
  return true;
}

bool InvalidCharContext::PushInto(Run* target, Run* source, std::vector<Task>& tasks) {
  if (target->kind != RUN_ELEMENT || HoldsOnlyBlankText(target)) return true;
  if (!rules_.Allows(target->tag, source->tag)) {
    for (Run* child = target->FirstChildRaw(); child; child = child->NextRaw())
      if (child->kind == RUN_ELEMENT) tasks.push_back({true, child, source});
    return true;
  }
  Run* holder = nullptr;
  if (FAILED(factory_.Clone(source, &holder, FALSE))) return false;
  while (Run* child = target->FirstChildRaw()) {
    child->Unlink();
    holder->AppendChild(child);
  }
  target->AppendChild(holder);
  tasks.push_back({false, holder, holder});
  return true;
}

void InvalidCharContext::FreeShells() {
  for (Run* shell : shells_) factory_.Free(shell);
  shells_.clear();
}
