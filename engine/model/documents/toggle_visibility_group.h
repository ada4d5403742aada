// ToggleVisibilityGroup: the record the editing view keeps for the
// QV:TOGGLEVISIBILITY tags of one group. The runs of the group name it; they
// do not own it.
#pragma once

#include "platform/base/strings/cstring.h"

struct RunRange;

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

  // Appends a member: members stand in the order of their tags.
  void AddMember(const CString& name, Run* run);
  // The first member of that name, or null.
  ToggleVisibilityMember* FindEntry(const CString& name) const;
  // A member for the name unless one exists; an existing one keeps its tag.
  void SetEntry(const CString& name, Run* run);
  bool HasMembers() const { return members != nullptr; }
  // Links the group at the front of a view's list.
  void LinkInto(ToggleVisibilityGroup*& head);
  void UnlinkFromView();

  // Widens a range that reaches into a section whose tag has SELECT "all"
  // to the whole group (from before the first tag to after the end tag);
  // true when the range reached into such a section.
  bool WidenRange(RunRange* range) const;

  // Takes the marker out of the entries and out of the fields that name it.
  void RemoveMarker(Run* marker);
};

// Asks each group of the list in turn; true at the first that widened.
bool WidenRangeToToggleGroups(ToggleVisibilityGroup* head, RunRange* range);
