// The saved arrangement of the panel containers: per container its tabs,
// showing tab, title, visibility and where its dock was, kept in the
// application's profile between runs.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Dock side ids of the framework's dock bars.
constexpr int kDockSideTop = 59419;
constexpr int kDockSideLeft = 59420;
constexpr int kDockSideRight = 59421;
constexpr int kDockSideBottom = 59422;
constexpr int kDockSideFloatingBar = 59424;

// The layout version; a stored layout of another version is ignored.
constexpr int kPanelLayoutRevision = 17;

// The group holding the layout values.
inline constexpr char16_t kFloaterStatesGroup[] = u"FloaterStates\\";

bool IsKnownDockSide(int side);

// "FloaterIDs": each id followed by one space. A repeated id is written
// once; the text is read whether or not the last id has its space.
CString FormatPanelIds(const std::vector<int>& ids);
std::vector<int> ParsePanelIds(const CString& text);

class CFloaterContainerStateInfo {
 public:
  virtual ~CFloaterContainerStateInfo() = default;
  // The dock side and "Floating" are read only when the program runs with
  // its main frame; otherwise the record floats.
  virtual void Load(const CString& prefix, int index, bool withMainFrame = true);
  virtual void Save(const CString& prefix, int index) const;

  bool ListsPanel(int panelId) const;

  RECT dockRect{0, 0, 0, 0};
  int dockId = -1;
  int dockIndex = -1;
  int dockSideId = 0;
  int dockCollapsed = 0;
  int topPanelId = -1;
  std::vector<int> panelIds;
  CString name;
  int visible = 0;
  int collapsed = 0;
  int floating = 0;
  int width = 0;
  int height = 0;
};

class CFloaterContainerState {
 public:
  virtual ~CFloaterContainerState() = default;

  // Replaces the stored containers with these records.
  void Save(const CString& prefix) const;
  // False when no record was stored.
  bool Load(const CString& prefix, bool withMainFrame = true);
  // The first record listing the panel, taken out of the list.
  std::unique_ptr<CFloaterContainerStateInfo> TakeStateForPanel(int panelId);
  void Clear() { records_.clear(); }

  void Add(std::unique_ptr<CFloaterContainerStateInfo> record) { records_.push_back(std::move(record)); }
  int Count() const { return static_cast<int>(records_.size()); }
  CFloaterContainerStateInfo* Get(int index) const { return records_[index].get(); }

 private:
  std::vector<std::unique_ptr<CFloaterContainerStateInfo>> records_;
};

// The group of all containers under a prefix, and of one container.
CString ContainersGroup(const CString& prefix);
CString ContainerGroup(const CString& prefix, int index);
