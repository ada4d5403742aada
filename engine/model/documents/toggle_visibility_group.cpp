/*
 * Owns the entries of a group, kept in the order they were added, and links the group into a list
 * through prevLink, the address of whichever pointer leads to it. The order matters to WidenRange,
 * where a section runs from one entry's tag to the next. Runs are only pointed at, so RemoveMarker
 * has to be called before a tag's run goes away.
 */
#include "engine/model/documents/toggle_visibility_group.h"

#include "engine/model/positions/run_cursor.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"

ToggleVisibilityGroup::~ToggleVisibilityGroup() {
  // Leaving the list first keeps it from pointing at a destroyed group.
  UnlinkFromView();
  while (ToggleVisibilityMember* member = members) {
    members = member->next;
    delete member;
  }
}

void ToggleVisibilityGroup::AddMember(const CString& name, Run* run) {
  ToggleVisibilityMember** link = &members;
  while (*link) link = &(*link)->next;
  *link = new ToggleVisibilityMember{nullptr, name, run};
}

ToggleVisibilityMember* ToggleVisibilityGroup::FindEntry(const CString& name) const {
  for (ToggleVisibilityMember* member = members; member; member = member->next)
    if (member->name.Compare(name) == 0) return member;
  return nullptr;
}

void ToggleVisibilityGroup::SetEntry(const CString& name, Run* run) {
  if (!FindEntry(name)) AddMember(name, run);
}

bool ToggleVisibilityGroup::WidenRange(RunRange* range) const {
  // A group without its end tag reaches to its last tag.
  Run* last = endTag;
  for (const ToggleVisibilityMember* m = members; m && !last; m = m->next)
    if (!m->next) last = m->run;
  if (!firstTag || !last || !range->start.run || !range->end.run) return false;
  ScopedRunCursor cursor;
  const RunRange span(RunPos{firstTag, kOffsetBefore}, RunPos{last, kOffsetAfter}, 2);
  const int reach = cursor->CompareRanges(*range, span, false);
  // A range that surrounds the group already covers it, and one outside has nothing to widen.
  if (reach != kRangeInside && reach != kRangeOverlapsStart && reach != kRangeOverlapsEnd) return false;
  // The last entry opens no section, as a section needs a next tag to end it.
  for (const ToggleVisibilityMember* m = members; m && m->next; m = m->next) {
    const char16_t* select = m->run ? m->run->GetAttributeByName(u"select", nullptr) : nullptr;
    if (!select || CString(select).CompareNoCase(u"all") != 0 || !m->next->run) continue;
    const RunRange section(RunPos{m->run, kOffsetBefore}, RunPos{m->next->run, kOffsetBefore}, 2);
    const int touch = cursor->CompareRanges(*range, section, false);
    if (touch != kRangeContains && touch != kRangeInside && touch != kRangeOverlapsStart && touch != kRangeOverlapsEnd)
      continue;
    // Only the ends lying in the group move; an end already outside it stays.
    if (reach == kRangeInside || reach == kRangeOverlapsEnd) range->start.Set(firstTag, kOffsetBefore);
    if (reach == kRangeInside || reach == kRangeOverlapsStart) range->end.Set(last, kOffsetAfter);
    return true;
  }
  return false;
}

bool WidenRangeToToggleGroups(ToggleVisibilityGroup* head, RunRange* range) {
  for (const ToggleVisibilityGroup* group = head; group; group = group->next)
    if (group->WidenRange(range)) return true;
  return false;
}

void ToggleVisibilityGroup::LinkInto(ToggleVisibilityGroup*& head) {
  UnlinkFromView();
  next = head;
  if (head) head->prevLink = &next;
  head = this;
  // The head pointer must stay at this address while the group is linked, since unlinking writes
  // through it.
  prevLink = &head;
}

void ToggleVisibilityGroup::UnlinkFromView() {
  if (!prevLink) return;
  *prevLink = next;
  if (next) next->prevLink = prevLink;
  next = nullptr;
  prevLink = nullptr;
}

// A removed tag must not stay named as the group's first or end tag either:
// the view would otherwise compare against storage that may hold another run.
void ToggleVisibilityGroup::RemoveMarker(Run* marker) {
  if (startTag == marker) startTag = nullptr;
  if (firstTag == marker) firstTag = nullptr;
  if (endTag == marker) endTag = nullptr;
  for (ToggleVisibilityMember** link = &members; *link;) {
    ToggleVisibilityMember* member = *link;
    // After a removal link stays put and already leads to the following entry, so two entries in a
    // row for the same run both go.
    if (member->run == marker) {
      *link = member->next;
      delete member;
    } else {
      link = &member->next;
    }
  }
}
