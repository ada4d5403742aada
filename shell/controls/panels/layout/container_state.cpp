/*
 * Turns container records into profile entries and back. CFloaterContainerState::Save writes one
 * numbered group per record plus a count, and Load reads as many groups as the count says. Both
 * sides build their paths with ContainersGroup and ContainerGroup and use the same entry names, so
 * a change to either must be made in both. Load also repairs values that can't be applied, and
 * TakeStateForPanel then hands the records out one by one.
 */
#include "shell/controls/panels/layout/container_state.h"

#include <algorithm>
#include <cwctype>

#include "platform/reg/profile.h"
#include "shell/controls/panels/panel_services.h"

bool IsKnownDockSide(int side) {
  return side == kDockSideTop || side == kDockSideLeft || side == kDockSideRight || side == kDockSideBottom ||
         side == kDockSideFloatingBar;
}

// Only neighbours are compared, so {5, 5, 7} gives "5 7 " while {5, 7, 5} keeps all three ids.
CString FormatPanelIds(const std::vector<int>& ids) {
  CString text;
  for (size_t i = 0; i < ids.size(); ++i) {
    // The insert panel's named tabs all carry one id; it is kept once and
    // the tabs after it still count.
    if (i > 0 && ids[i] == ids[i - 1]) continue;
    text.AppendFormat(u"%d ", ids[i]);
  }
  return text;
}

std::vector<int> ParsePanelIds(const CString& text) {
  std::vector<int> ids;
  std::string token;
  auto flush = [&] {
    // Runs of white space leave an empty token, which adds no id. A token that doesn't start with
    // a number becomes id 0.
    if (!token.empty()) ids.push_back(std::atoi(token.c_str()));
    token.clear();
  };
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (std::iswspace(static_cast<wint_t>(ch))) {
      flush();
    } else {
      // atoi needs plain chars. A wider character turns into '?', which ends the number there
      // instead of being cut down to some digit.
      token.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    }
  }
  flush();
  return ids;
}

CString ContainersGroup(const CString& prefix) {
  CString group;
  group.Format(u"%sContainers\\", prefix.GetString());
  return group;
}

// With ContainersGroup's result as prefix, index 0 gives "FloaterStates\Containers\Container-0".
CString ContainerGroup(const CString& prefix, int index) {
  CString group;
  group.Format(u"%sContainer-%d", prefix.GetString(), index);
  return group;
}

bool CFloaterContainerStateInfo::ListsPanel(int panelId) const {
  return std::find(panelIds.begin(), panelIds.end(), panelId) != panelIds.end();
}

void CFloaterContainerStateInfo::Save(const CString& prefix, int index) const {
  const CString group = ContainerGroup(prefix, index);
  const pl::Profile& profile = pl::AppProfile();
  profile.WriteProfileInt(group, u"TopFloaterID", topPanelId);
  profile.WriteProfileString(group, u"FloaterIDs", FormatPanelIds(panelIds));
  profile.WriteProfileInt(group, u"DockX", dockRect.left);
  profile.WriteProfileInt(group, u"DockY", dockRect.top);
  profile.WriteProfileInt(group, u"DockW", dockRect.right - dockRect.left);
  profile.WriteProfileInt(group, u"DockH", dockRect.bottom - dockRect.top);
  profile.WriteProfileInt(group, u"DockID", dockId);
  profile.WriteProfileInt(group, u"DockIndex", dockIndex);
  profile.WriteProfileInt(group, u"DockSideID", dockSideId);
  profile.WriteProfileInt(group, u"DockCollapsed", dockCollapsed);
  profile.WriteProfileInt(group, u"W", width);
  profile.WriteProfileInt(group, u"H", height);
  profile.WriteProfileString(group, u"Name", name);
  profile.WriteProfileInt(group, u"Visible", visible);
  // This spelling is the stored key, and Load reads the same one; correcting it would lose the
  // values already saved.
  profile.WriteProfileInt(group, u"Colapsed", collapsed);
  profile.WriteProfileInt(group, u"Floating", floating);
}

void CFloaterContainerStateInfo::Load(const CString& prefix, int index, bool withMainFrame) {
  const CString group = ContainerGroup(prefix, index);
  const pl::Profile& profile = pl::AppProfile();
  auto read = [&](const char16_t* entry, int fallback) {
    return static_cast<int>(profile.GetProfileInt(group, entry, fallback));
  };
  topPanelId = read(u"TopFloaterID", -1);
  panelIds = ParsePanelIds(profile.GetProfileString(group, u"FloaterIDs", u""));
  const int h = read(u"DockH", 200);
  const int w = read(u"DockW", 200);
  const int y = read(u"DockY", 0);
  const int x = read(u"DockX", 0);
  // The size is stored rather than the far edges: x 10 and width 220 give right 230.
  dockRect = RECT{x, y, x + w, y + h};
  dockId = read(u"DockID", -1);
  dockIndex = read(u"DockIndex", -1);
  dockCollapsed = withMainFrame ? read(u"DockCollapsed", 0) : 0;
  dockSideId = withMainFrame ? read(u"DockSideID", 0) : 0;
  if (!IsKnownDockSide(dockSideId)) dockSideId = 0;
  height = read(u"H", 200);
  width = read(u"W", 200);
  name = profile.GetProfileString(group, u"Name", u"");
  visible = read(u"Visible", 0);
  collapsed = read(u"Colapsed", 1);
  floating = withMainFrame ? read(u"Floating", 1) : 1;
  // Save writes side 0 for a floating dock, so a docked record without a usable side has nowhere
  // to go. It floats, and is expanded so that it doesn't come up as a bare header. Records stored
  // as floating skip this and keep their collapsed state.
  if (dockSideId == 0 && !floating) {
    floating = 1;
    collapsed = 0;
  }
}

void CFloaterContainerState::Save(const CString& prefix) const {
  const pl::Profile& profile = pl::AppProfile();
  const CString group = ContainersGroup(prefix);
  // A null entry name deletes the whole group. This comes before the settings check, so when
  // settings are not saved the old containers still go.
  profile.WriteProfileString(group, nullptr, nullptr);
  if (ArePanelSettingsNotSaved()) return;
  for (int i = 0; i < Count(); ++i) records_[i]->Save(group, i);
  profile.WriteProfileInt(group, u"NumFloaters", Count());
}

bool CFloaterContainerState::Load(const CString& prefix, bool withMainFrame) {
  // Old records go first, so a load that finds nothing leaves the list empty.
  records_.clear();
  const CString group = ContainersGroup(prefix);
  const int count = static_cast<int>(pl::AppProfile().GetProfileInt(group, u"NumFloaters", 0));
  for (int i = 0; i < count; ++i) {
    auto record = std::make_unique<CFloaterContainerStateInfo>();
    record->Load(group, i, withMainFrame);
    records_.push_back(std::move(record));
  }
  return !records_.empty();
}

// The caller owns the result. A record listing 5 and 7 that was taken for 7 is no longer found for
// 5, so it can't be applied twice.
std::unique_ptr<CFloaterContainerStateInfo> CFloaterContainerState::TakeStateForPanel(int panelId) {
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    if ((*it)->ListsPanel(panelId)) {
      auto taken = std::move(*it);
      records_.erase(it);
      return taken;
    }
  }
  return nullptr;
}
