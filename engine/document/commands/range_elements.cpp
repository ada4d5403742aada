/*
 * Both functions end in one RunWalker pass, whose callback appends matching runs to a Gather
 * handed over as the walk's user pointer. ElementsBelow only turns a container into the range of
 * its inside first.
 */
#include "engine/document/commands/range_elements.h"

#include "engine/model/positions/run_walker.h"

namespace {

struct Gather {
  int tag;
  std::vector<Run*> found;
};

int OnElement(RunWalker*, Run* run, int, int leaving, void* user) {
  auto* gather = static_cast<Gather*>(user);
  // Ignoring the leaving call keeps a run that is both entered and left from being listed twice.
  if (!leaving && run->IsTagged() && (gather->tag == 0 || run->tag == gather->tag)) gather->found.push_back(run);
  return kWalkContinue;
}

}  // namespace

std::vector<Run*> ElementsInRange(const RunRange& range, int tag) {
  Gather gather{tag, {}};
  if (!range.start.run || !range.end.run) return {};
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = OnElement;
  walker.callbacks[RUN_ELEMENT] = OnElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = OnElement;
  // Containers without a tag are walked through too.
  walker.callbacks[RUN_CONTAINER] = OnElement;
  walker.Walk(range, &gather);
  return gather.found;
}

std::vector<Run*> ElementsBelow(Run* container, int tag) {
  if (!container || !container->IsContainer()) return {};
  RunRange inside;
  inside.Set(container, kOffsetInsideStart, container, kOffsetInsideEnd, 2);
  return ElementsInRange(inside, tag);
}
