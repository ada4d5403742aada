/*
 * Checks the name lookups in both directions, running each sample name through the state and the
 * event table alike.
 */
#include "workflow/workspace/workspace_names.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkspaceNames, StatesAndEventsAreFoundByTheirExactNames) {
  struct Case {
    const char16_t* name;
    int state;
    int event;
  };
  // "edit" is the one sample found in both tables; "inbox" and "Edit" differ from real names only
  // in case and must fail.
  const Case cases[] = {
      {u"browse", 0, kInvalidWorkspaceEvent},
      {u"InBox", 2, kInvalidWorkspaceEvent},
      {u"inbox", kInvalidWorkspaceState, kInvalidWorkspaceEvent},
      {u"edit", 1, 1},
      {u"Edit", kInvalidWorkspaceState, kInvalidWorkspaceEvent},
      {u"saveandpublish", kInvalidWorkspaceState, 3},
      {u"takebackWIP", kInvalidWorkspaceState, 22},
      {u"removePage", kInvalidWorkspaceState, 16},
      {u"", kInvalidWorkspaceState, kInvalidWorkspaceEvent},
      {u"INVALIDEVENT", kInvalidWorkspaceState, kInvalidWorkspaceEvent},
  };
  for (const Case& c : cases) {
    // A failure prints the name's length as a hint to the row, 6 for "browse".
    EXPECT_EQ(GetWorkspaceStateByName(c.name), c.state) << std::u16string(c.name).size();
    EXPECT_EQ(GetWorkspaceEventByName(c.name), c.event);
  }
}

TEST(WorkspaceNames, OnlyTheFourStatesHaveNames) {
  EXPECT_EQ(std::u16string(GetWorkspaceStateName(2)), u"InBox");
  EXPECT_EQ(std::u16string(GetWorkspaceStateName(3)), u"INVALIDSTATE");
  // Compared as a pointer, since a std::u16string must not be built from null.
  EXPECT_EQ(GetWorkspaceStateName(7), nullptr);
  EXPECT_EQ(GetWorkspaceStateName(-1), nullptr);
}

}  // namespace
