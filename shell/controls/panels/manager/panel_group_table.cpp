/*
 * Reads a small table of default groups and answers questions about it: which row lists a panel,
 * and which panel stands for a group name. Each lookup decodes the rows through ReadDefaultGroup,
 * so the entry format is known in one place. The code also decides which panels may be grouped at
 * all and keeps lists of group names sorted.
 */
#include "shell/controls/panels/manager/panel_group_table.h"

#include <algorithm>

#include "shell/controls/panels/manager/panel_names.h"
#include "shell/controls/panels/panel_ids.h"
#include "shell/controls/panels/panel_info.h"

namespace {

// The names code -5 entries index.
const char16_t* const kGroupPanelNames[] = {u"czCommentLog"};

// A panel id, or the id of the name a code -5 entry indexes (which takes
// the value after it).
int PanelIdOfEntry(const std::vector<int>& row, size_t& i) {
  // Steps i past the value as well, by reference, so the caller's loop resumes at the next entry.
  // An index out of range gives -1, which ReadDefaultGroup drops.
  if (row[i] != kGroupPanelName) return row[i];
  const int index = row[++i];
  const int count = static_cast<int>(std::size(kGroupPanelNames));
  return index >= 0 && index < count ? GetPanelIdFromName(kGroupPanelNames[index]) : -1;
}

}  // namespace

bool IsGroupablePanel(int panelId, bool withMainFrame) {
  switch (panelId) {
    case 1:
    case 4:
    case 23:
    case 30:
    case 33:
    case 151: return false;
    case kSitePanelId: return withMainFrame;
    // Both ends of each range are refused: 18 and 21 cannot be grouped, while 17 and 22 can.
    default: return !(panelId >= 18 && panelId <= 21) && !(panelId >= 83 && panelId <= 120);
  }
}

const std::vector<std::vector<int>>& DefaultGroupTable() {
  static const std::vector<std::vector<int>> table = {
      {kGroupDockId, 9, kGroupDockSide, 59420, 31, kGroupEnd},
      {kGroupDockId, 9, kGroupDockSide, 59420, 83, kGroupEnd},
  };
  return table;
}

// The row must be a valid index of the table. The first row, for example, reads as dockId 9,
// dockSideId 59420, no title and the single panel 31.
DefaultGroup ReadDefaultGroup(int row) {
  DefaultGroup group;
  const std::vector<int>& entries = DefaultGroupTable()[static_cast<size_t>(row)];
  for (size_t i = 0; i < entries.size() && entries[i] != kGroupEnd; ++i) {
    const int entry = entries[i];
    if (entry == kGroupDockId || entry == kGroupDockSide || entry == kGroupTitleText) {
      const int value = entries[++i];
      if (entry == kGroupDockId) group.dockId = value;
      if (entry == kGroupDockSide) group.dockSideId = value;
      if (entry == kGroupTitleText) group.titleText = value;
      continue;
    }
    const int id = PanelIdOfEntry(entries, i);
    if (id > 0) group.panelIds.push_back(id);
  }
  return group;
}

int FindDefaultGroupOfPanel(int panelId) {
  const auto& table = DefaultGroupTable();
  for (size_t row = 0; row < table.size(); ++row) {
    for (int id : ReadDefaultGroup(static_cast<int>(row)).panelIds) {
      if (id == panelId) return static_cast<int>(row);
    }
  }
  return -1;
}

int FindDefaultGroupByName(const CString& name, bool withMainFrame) {
  const auto& table = DefaultGroupTable();
  for (size_t row = 0; row < table.size(); ++row) {
    const DefaultGroup group = ReadDefaultGroup(static_cast<int>(row));
    CString title;
    if (group.titleText) title.LoadString(static_cast<UINT>(group.titleText));
    for (int id : group.panelIds) {
      if (!IsGroupablePanel(id, withMainFrame)) continue;
      CString panelTitle;
      LookupPanelTitle(id, panelTitle);
      // An empty row title is never compared, so an untitled row is found only through the titles
      // of its panels.
      if ((!title.IsEmpty() && title.CompareNoCase(name) == 0) || panelTitle.CompareNoCase(name) == 0) return id;
    }
  }
  return -1;
}

// The list must already be in this order for the binary search to work. With "files" present,
// "Files" goes in after it, while a second "files" is dropped.
void InsertGroupName(std::vector<CString>& names, const CString& name) {
  const auto less = [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; };
  const auto [first, last] = std::equal_range(names.begin(), names.end(), name, less);
  if (std::find(first, last, name) != last) return;
  names.insert(last, name);
}
