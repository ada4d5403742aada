/*
 * Finds the nearest ancestor of a run that meets a condition by following parent links upward. The
 * searches on Run begin at the parent, so a run is not its own answer, and a search without a
 * match gives null. Most of them differ just in the predicates they hand to one shared climb,
 * where the Before variants add a second predicate that ends it early. Cell lookup works from a
 * position instead and chooses between two enclosing tags.
 */
#include "engine/model/names/id_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_queries.h"

namespace {

// The nearest ancestor the test accepts; none when stop accepts one first.
template <typename Match, typename Stop>
Run* FindAbove(const Run* run, Match match, Stop stop) {
  for (Run* up = run->GetParent(); up; up = up->GetParent()) {
    // The match is tested before the stop, so an ancestor that satisfies both is returned.
    if (match(up)) return up;
    if (stop(up)) return nullptr;
  }
  return nullptr;
}

template <typename Match>
Run* FindAbove(const Run* run, Match match) {
  return FindAbove(run, match, [](const Run*) { return false; });
}

// The kind has to agree as well: an object element with the same tag is not accepted here, but by
// FindAncestorObjectTag.
bool IsElementWithTag(const Run* run, int tag) { return run->kind == RUN_ELEMENT && run->tag == tag; }

// A null list contains nothing. As the wanted set it finds no ancestor, and as the stop set it
// lets the climb go on to the top.
bool IsElementInSet(const Run* run, const int* list) {
  return run->kind == RUN_ELEMENT && list && IdListContains(run->tag, list);
}

}  // namespace

Run* Run::FindAncestorOfKind(int ancestorKind) const {
  return FindAbove(this, [&](const Run* up) { return up->kind == ancestorKind; });
}

Run* Run::FindEnclosingElement() const { return FindAncestorOfKind(RUN_ELEMENT); }

Run* Run::FindAncestorWithTag(int tagId) const {
  return FindAbove(this, [&](const Run* up) { return IsElementWithTag(up, tagId); });
}

Run* Run::FindAncestorObjectTag(int tagId) const {
  return FindAbove(this, [&](const Run* up) { return up->kind == RUN_OBJECT_ELEMENT && up->tag == tagId; });
}

Run* Run::FindAncestorInTagSet(const int* idList) const {
  return FindAbove(this, [&](const Run* up) { return IsElementInSet(up, idList); });
}

Run* Run::FindAncestorTagBefore(int tagId, int stopTag) const {
  return FindAbove(
      this, [&](const Run* up) { return IsElementWithTag(up, tagId); },
      [&](const Run* up) { return IsElementWithTag(up, stopTag); });
}

Run* Run::FindAncestorInSetBefore(const int* idList, const int* stopList) const {
  return FindAbove(
      this, [&](const Run* up) { return IsElementInSet(up, idList); },
      [&](const Run* up) { return IsElementInSet(up, stopList); });
}

Run* Run::FindAncestorTagBeforeSet(int tagId, const int* stopList) const {
  return FindAbove(
      this, [&](const Run* up) { return IsElementWithTag(up, tagId); },
      [&](const Run* up) { return IsElementInSet(up, stopList); });
}

Run* Run::FindTemplateRoot() const {
  return FindAbove(this, [](const Run* up) { return up->IsTemplateRoot(); });
}

Run* Run::FindEditableRegion() const {
  return FindAbove(this, [](const Run* up) { return up->IsEditableRegion(); });
}

Run* Run::FindRepeatRegion() const {
  return FindAbove(this, [](const Run* up) {
    return IsElementWithTag(up, TAG_QVTEMPLATE_REPEAT) || IsElementWithTag(up, TAG_QVTINSTANCE_REPEAT);
  });
}

bool Run::IsInTemplateRegion() const {
  return FindAbove(this, [](const Run* up) { return up->IsTemplateRegionTag(); }) != nullptr;
}

// The parent is at distance 1 and the grandparent at 2. That leaves 0 free to mean that the given
// run is no ancestor, which also covers the run itself and null.
int Run::AncestorDistance(const Run* ancestor) const {
  int distance = 1;
  for (const Run* up = GetParent(); up; up = up->GetParent(), ++distance)
    if (up == ancestor) return distance;
  return 0;
}

Run* FindEnclosingCell(const RunPos& pos) {
  Run* td = pos.FindEnclosingTag(TAG_TD, false);
  Run* th = pos.FindEnclosingTag(TAG_TH, false);
  // With nested tables a TD and a TH may both enclose the position. The smaller IsWithin value
  // then decides, and the TH wins a tie.
  if (!td || !th) return td ? td : th;
  return pos.IsWithin(td) < pos.IsWithin(th) ? td : th;
}
