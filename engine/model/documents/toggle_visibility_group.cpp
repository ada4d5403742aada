#include "engine/model/documents/toggle_visibility_group.h"

ToggleVisibilityGroup::~ToggleVisibilityGroup() {
  UnlinkFromView();
  while (ToggleVisibilityMember* member = members) {
    members = member->next;
    delete member;
  }
}

void ToggleVisibilityGroup::AddMember(const CString& name, Run* run) {
  members = new ToggleVisibilityMember{members, name, run};
}

void ToggleVisibilityGroup::LinkInto(ToggleVisibilityGroup*& head) {
  UnlinkFromView();
  next = head;
  if (head) head->prevLink = &next;
  head = this;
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
void ToggleVisibilityGroup::RemoveMember(ToggleVisibilityGroup* group, Run* run) {
  if (group->startTag == run) group->startTag = nullptr;
  if (group->firstTag == run) group->firstTag = nullptr;
  if (group->endTag == run) group->endTag = nullptr;
  for (ToggleVisibilityMember** link = &group->members; *link;) {
    ToggleVisibilityMember* member = *link;
    if (member->run == run) {
      *link = member->next;
      delete member;
    } else {
      link = &member->next;
    }
  }
}
