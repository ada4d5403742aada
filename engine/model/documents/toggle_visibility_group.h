// ToggleVisibilityGroup: the record the editing view keeps for the
// QV:TOGGLEVISIBILITY tags of one group. The runs of the group name it; they
// do not own it.
#pragma once

#include "platform/base/strings/cstring.h"

struct Run;

struct ToggleVisibilityMember {
  ToggleVisibilityMember* next;
  CString name;
  Run* run;
};

struct ToggleVisibilityGroup {
  ToggleVisibilityGroup* next = nullptr;
  ToggleVisibilityGroup** prevLink = nullptr;  // in the view's list of groups
  ToggleVisibilityMember* members = nullptr;
  Run* startTag = nullptr;   // the chosen start tag
  Run* markedRun = nullptr;  // the first run after the start with a non-empty OUTLINEID
  Run* firstTag = nullptr;
  Run* endTag = nullptr;  // the tag whose MODE is end

  ToggleVisibilityGroup() = default;
  ToggleVisibilityGroup(const ToggleVisibilityGroup&) = delete;
  ToggleVisibilityGroup& operator=(const ToggleVisibilityGroup&) = delete;
  ~ToggleVisibilityGroup();

  void AddMember(const CString& name, Run* run);
  bool HasMembers() const { return members != nullptr; }
  // Links the group at the front of a view's list.
  void LinkInto(ToggleVisibilityGroup*& head);
  void UnlinkFromView();

  // Takes the run out of the member list and out of the fields that name it.
  static void RemoveMember(ToggleVisibilityGroup* group, Run* run);
};
