/*
 * Answers questions about what encloses a position by climbing parent links from GetContainer(),
 * so a position before or after an element does not count as inside it. Several lookups share one
 * template that filters by run kind and a test; the others climb on their own because they count
 * levels or may stop early. Nothing here changes the tree or the position.
 */
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/id_list.h"
#include "engine/model/positions/run_pos.h"

namespace {

int TagOf(const Run* r, bool mapped) { return mapped ? NeighbourMapThirdPartyTag(r->tag) : r->tag; }

// The nearest run of the kind at or above the position's container that the
// test accepts.
template <typename Test>
Run* FindAtOrAbove(const RunPos& pos, int kind, Test test) {
  for (Run* r = pos.GetContainer(); r; r = r->GetParent())
    if (r->kind == kind && test(r)) return r;
  return nullptr;
}

}  // namespace

Run* RunPos::GetTopContainer() const {
  if (Run* container = GetContainer()) return container->GetTopContainer();
  // Without a container, as for a root at offset 0, the root is its own top; loose text has none.
  return run && run->IsContainer() ? run : nullptr;
}

int RunPos::IsWithin(const Run* r) const {
  int depth = 1;
  for (const Run* up = GetContainer(); up; up = up->GetParent(), ++depth)
    if (up == r) return depth;
  return 0;
}

Run* RunPos::GetEnclosingElement() const {
  return FindAtOrAbove(*this, RUN_ELEMENT, [](const Run*) { return true; });
}

Run* RunPos::FindEnclosingTag(int tag, bool mapped) const {
  return FindAtOrAbove(*this, RUN_ELEMENT, [&](const Run* r) { return TagOf(r, mapped) == tag; });
}

Run* RunPos::FindEnclosingTagInSet(const int* idList, bool mapped) const {
  if (!idList) return nullptr;
  return FindAtOrAbove(*this, RUN_ELEMENT, [&](const Run* r) { return IdListContains(TagOf(r, mapped), idList); });
}

Run* RunPos::FindEnclosingTagBefore(int tag, const int* stopList) const {
  for (Run* r = GetContainer(); r; r = r->GetParent()) {
    if (r->kind != RUN_ELEMENT) continue;
    // The tag is tested before the stop list, so a tag that is also in the list is still found.
    if (r->tag == tag) return r;
    if (stopList && IdListContains(r->tag, stopList)) return nullptr;
  }
  return nullptr;
}

Run* RunPos::FindEnclosingObjectTag(int tag) const {
  return FindAtOrAbove(*this, RUN_OBJECT_ELEMENT, [&](const Run* r) { return r->tag == tag; });
}
