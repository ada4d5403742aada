// Which panels may share a group, and the groups panels take when no
// arrangement was saved for them: a table of rows, each a list of entries
// ended by -1, an entry a pair (code, value) or a panel id.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

constexpr int kGroupEnd = -1;
constexpr int kGroupDockId = -2;
constexpr int kGroupDockSide = -3;
constexpr int kGroupTitleText = -4;
constexpr int kGroupPanelName = -5;

// Panels that never join a group; the site panel joins only beside a main
// frame.
bool IsGroupablePanel(int panelId, bool withMainFrame);

// The default groups: the sidebar and the task panel share one dock on the
// left, the sidebar first.
const std::vector<std::vector<int>>& DefaultGroupTable();
// The row listing the panel id, or -1.
int FindDefaultGroupOfPanel(int panelId);
// The first groupable panel id of a row whose group title or whose panel's
// own title is the name (any case), or -1.
int FindDefaultGroupByName(const CString& name, bool withMainFrame);

// One default group, read.
struct DefaultGroup {
  int dockId = -1;
  int dockSideId = 0;
  int titleText = 0;
  std::vector<int> panelIds;
};
DefaultGroup ReadDefaultGroup(int row);

// Inserts the name in case-insensitive order unless the list already
// spells it exactly.
void InsertGroupName(std::vector<CString>& names, const CString& name);
