// Where the manager puts new containers, and the arrangement it saves at
// teardown and restores at start-up.
#include <algorithm>

#include "platform/afx/frame_wnd.h"
#include "platform/reg/hive.h"
#include "platform/reg/profile.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/extension/extension_panels.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_group_table.h"
#include "shell/controls/panels/manager/panel_names.h"
#include "shell/controls/panels/panel_info.h"

namespace {

constexpr UINT kDockControlId = 126;
constexpr int kPropertiesPanelId = 4;
constexpr int kTimelinesPanelId = 7;
constexpr int kStartPagePanelId = 33;
// Used for extension panels, for which no default size is looked up.
constexpr SIZE kExtensionContainerSize{200, 200};

}  // namespace

CFloaterContainer* CFloaterContainer::CreateForPanel(CFloaterFrame* panel) {
  CFloaterManager* manager = GetFloaterManager();
  return panel && manager ? manager->CreateContainerFor(panel) : nullptr;
}

// Takes the record out of the stored list and leaves it in pendingState_, where CreateContainerFor
// picks it up for the dock and the size. A record therefore serves one container only.
bool CFloaterManager::ApplyStoredContainerState(CFloaterContainer* container, int panelId) {
  if (!stored_) return false;
  auto record = stored_->TakeStateForPanel(panelId);
  if (!record) return false;
  container->ApplyStateInfo(*record);
  pendingState_ = std::move(record);
  return true;
}

// With no stored layout the loop does not run and the answer is false.
bool CFloaterManager::HasStoredState(int panelId) const {
  for (int i = 0; stored_ && i < stored_->Count(); ++i) {
    if (stored_->Get(i)->ListsPanel(panelId)) return true;
  }
  return false;
}

// Dropping the returned record is the point: the panel's next container starts from the defaults.
void CFloaterManager::ForgetContainerState(int panelId) {
  if (stored_) stored_->TakeStateForPanel(panelId);
}

// Fills in tabs, title and size for a panel with no stored place and returns the matching state.
// The tabs come from the default row that lists the panel, else from the extension's group, else
// the panel stands alone.
std::unique_ptr<CFloaterContainerStateInfo> CFloaterManager::SetUpNewContainer(CFloaterContainer* container,
                                                                               int panelId) {
  auto state = std::make_unique<CFloaterContainerStateInfo>();
  std::vector<int> tabs;
  CString title;
  const int row = FindDefaultGroupOfPanel(panelId);
  if (row >= 0) {
    const DefaultGroup group = ReadDefaultGroup(row);
    state->dockId = group.dockId;
    state->dockSideId = group.dockSideId;
    if (group.titleText) title.LoadString(static_cast<UINT>(group.titleText));
    for (int id : group.panelIds) {
      // Panels already living in another group stay there.
      if (!GetContainerOf(id)) tabs.push_back(id);
    }
    // Groups of one dock stack in the order of their rows.
    int index = 0;
    // Counts earlier rows with the same dock: panel 83 in the second row gets index 1, below panel
    // 31 with index 0.
    for (int earlier = 0; earlier < row; ++earlier) {
      if (ReadDefaultGroup(earlier).dockId == group.dockId) ++index;
    }
    state->dockIndex = index;
  } else if (panelId >= kFirstExtensionPanelId) {
    GetExtensionPanelGroup(panelId, tabs);
    // Panels with a place of their own keep it.
    std::erase_if(tabs, [this, panelId](int id) { return id != panelId && HasStoredState(id); });
    // The extension's list may lack the panel being created, which must have a tab in its own
    // group.
    if (std::find(tabs.begin(), tabs.end(), panelId) == tabs.end()) tabs.insert(tabs.begin(), panelId);
  } else {
    tabs.push_back(panelId);
  }
  container->AddTabs(tabs);
  if (title.IsEmpty()) LookupPanelTitle(panelId, title);
  container->SetTitle(title);
  // Docking takes both a main frame and a side; lacking either, the group floats.
  state->floating = mainFrame_ && state->dockSideId != 0 ? 0 : 1;
  SIZE size = kExtensionContainerSize;
  if (panelId < kFirstExtensionPanelId) LookupPanelDefaultSize(size, panelId);
  state->width = size.cx;
  state->height = size.cy;
  state->dockRect = RECT{0, 0, size.cx, size.cy};
  container->SetSize(size.cx, size.cy);
  return state;
}

// Builds the group for a panel in steps: take or make its state, find or create a dock, put the
// container in it, then size the frame. Returns null if a window could not be created. The
// unique_ptr holds the container until the last line, so early exits before it joins a dock free
// it.
CFloaterContainer* CFloaterManager::CreateContainerFor(CFloaterFrame* panel) {
  auto container = std::make_unique<CFloaterContainer>();
  const int id = panel->GetPanelId();
  const bool isNew = !ApplyStoredContainerState(container.get(), id);
  std::unique_ptr<CFloaterContainerStateInfo> state = TakePendingState();
  if (!state) {
    state = SetUpNewContainer(container.get(), id);
    if (id == kPropertiesPanelId && mainFrame_) {
      state->height += 26;
      container->SetSize(state->width, state->height);
      state->dockRect.bottom = state->height;
    }
  }
  CFloaterDock* dock = nullptr;
  if (state->dockId != -1) {
    dock = FindDockById(state->dockId);
    // A new floating group does not join a dock whose single group shows the properties or
    // timelines panel. Clearing the id also keeps the new dock from taking the id of the existing
    // one.
    if (dock && isNew && state->floating && dock->ContainerCount() == 1) {
      // Its panel may still be pending activation.
      const int otherId = dock->GetContainer(0)->GetCurrentPanelId();
      if (otherId == kPropertiesPanelId || otherId == kTimelinesPanelId) {
        state->dockId = -1;
        dock = nullptr;
      }
    }
  }
  const SIZE size{state->width, state->height};
  CFloaterMiniFrame* frame = nullptr;
  if (!dock) {
    dock = new CFloaterDock;
    // A record saved as docked still floats when there is no main frame or no side to dock at.
    const bool floating = !mainFrame_ || state->floating || state->dockSideId == 0;
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
    bool made;
    if (floating) {
      // The 50 by 50 rectangle is only a start; the frame gets its real size once the container
      // exists.
      frame = new CFloaterMiniFrameWin(dock, panel);
      made = frame->CreateFrame(mainFrame_, RECT{0, 0, 50, 50}) && dock->Create(u"", frame, kDockControlId, style);
    } else {
      // A stored dockRect is used as it is, since only a new group has its rectangle set to the
      // bare panel size.
      if (isNew) {
        // The dock's borders and sizing edge come on top of the group's size.
        dock->m_nDockBarID = static_cast<UINT>(state->dockSideId);
        dock->m_dwEdgeStyle |= kSizingEdgeShow;
        const CSize bar = dock->ClientToBarSize(CSize(size.cx, size.cy));
        state->dockRect = RECT{0, 0, bar.cx, bar.cy};
      }
      dock->m_szVert =
          CSize(state->dockRect.right - state->dockRect.left, state->dockRect.bottom - state->dockRect.top);
      dock->m_szHorz = dock->m_szVert;
      made = dock->Create(u"", mainFrame_, kDockControlId, style | CBRS_LEFT);
      if (made) {
        dock->EnableDocking(CBRS_ALIGN_ANY);
        dock->m_nDockBarID = static_cast<UINT>(state->dockSideId);
        mainFrame_->DockControlBar(dock, static_cast<UINT>(state->dockSideId));
      }
    }
    if (state->dockId != -1) dock->SetDockId(state->dockId);
    if (!made) {
      // The frame is not yet in frames_, so the cleanup leaves no stale entry there.
      delete dock;
      if (frame && frame->m_hWnd) frame->DestroyWindow();
      if (panel->m_hWnd) panel->DestroyWindow();
      return nullptr;
    }
  }
  CFloaterContainer* made = container.get();
  // The container must be in the dock before its window is made, and is taken out again if that
  // fails.
  dock->AddContainer(made, state->dockIndex);
  if (!made->CreateInDock(panel, dock, dock, size)) {
    container.release();
    dock->RemoveContainer(made);
    return nullptr;
  }
  if (frame) {
    frames_.push_back(frame);
    RECT window, client;
    frame->GetWindowRect(&window);
    frame->GetClientRect(&client);
    // Adds what the borders and caption take to the panel's size. If the frame is 50 wide with a
    // client area of 34, a panel 200 wide needs 216.
    const LONG width = size.cx + (window.right - window.left) - client.right;
    const LONG height = size.cy + (window.bottom - window.top) - client.bottom;
    frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The record was applied once before any window existed; this second time it reaches the created
  // windows.
  if (!isNew) made->ApplyStateInfo(*state);
  return container.release();
}

// Goes dock by dock and, within each, from the first group to the last. The current panel alone
// decides whether a group is recorded.
void CFloaterManager::CollectContainerStates(CFloaterContainerState& list) {
  for (CFloaterDock* dock : FloaterDocks()) {
    for (int i = 0; i < dock->ContainerCount(); ++i) {
      CFloaterContainer* c = dock->GetContainer(i);
      if (!c->IsCurrentPanelSaved()) continue;
      auto record = std::make_unique<CFloaterContainerStateInfo>();
      c->FillStateInfo(*record);
      list.Add(std::move(record));
    }
  }
}

void CFloaterManager::SaveLayout() {
  // Every panel's values go to disk in one write.
  pl::UserSettingsBatch settingsBatch;
  const pl::Profile& profile = pl::AppProfile();
  CFloaterContainerState list;
  CollectContainerStates(list);
  const CString prefix = kFloaterStatesGroup;
  list.Save(prefix);
  // RestoreLayout ignores the saved groups if this number is not the one it expects.
  profile.WriteProfileInt(prefix, u"PrefsRev", kPanelLayoutRevision);
  profile.WriteProfileInt(prefix, u"FloatersOnTop", static_cast<int>(onTopMask_));
  profile.WriteProfileInt(prefix, u"FloatersHide", hideWhenInactive_);
}

// Acts once: a later call returns at once and cannot overwrite the saved layout with one taken
// while windows are closing.
void CFloaterManager::SaveLayoutBeforeMainFrameCloses() {
  if (layoutSavedAtClose_) return;
  RestoreMaximizedContainers(true);
  SaveLayout();
  layoutSavedAtClose_ = true;
}

// Returns true if stored groups were loaded. The records stay in stored_ afterwards, so a panel
// that was not visible still finds its old place when it is first opened.
bool CFloaterManager::RestoreLayout() {
  const pl::Profile& profile = pl::AppProfile();
  const CString prefix = kFloaterStatesGroup;
  // Read before the revision check, so these two settings survive a change of layout revision.
  onTopMask_ = profile.GetProfileInt(prefix, u"FloatersOnTop", static_cast<int>(onTopMask_));
  hideWhenInactive_ = profile.GetProfileInt(prefix, u"FloatersHide", 1) != 0;
  if (static_cast<int>(profile.GetProfileInt(prefix, u"PrefsRev", 0)) != kPanelLayoutRevision) return false;
  stored_ = std::make_unique<CFloaterContainerState>();
  if (!stored_->Load(prefix, mainFrame_ != nullptr)) {
    // An empty pointer sends the other methods to the default groups.
    stored_.reset();
    return false;
  }
  struct Shown {
    int panelId;
    bool collapsed;
    bool dockCollapsed;
  };
  // Copied out first, because creating a panel takes its record out of stored_, which would shift
  // the list under a loop that was showing panels.
  std::vector<Shown> shown;
  for (int i = 0; i < stored_->Count(); ++i) {
    const CFloaterContainerStateInfo* record = stored_->Get(i);
    if (record->visible && record->topPanelId != kStartPagePanelId) {
      shown.push_back(Shown{record->topPanelId, record->collapsed != 0, record->dockCollapsed != 0});
    }
  }
  for (const Shown& entry : shown) {
    // A group in a collapsed dock is created without being shown by itself. It is marked as hidden
    // by the collapse, the dock is collapsed once even if it holds several such groups, and then
    // the dock alone is shown, without activation.
    if (entry.dockCollapsed) {
      FindFloaterByID(entry.panelId, true);
      CFloaterContainer* c = GetContainerOf(entry.panelId);
      auto* dock = c ? dynamic_cast<CFloaterDock*>(c->GetDock()) : nullptr;
      if (!dock) continue;
      c->SetHiddenByDockCollapse(true);
      if (dock->IsExpanded()) dock->SetExpanded(false);
      dock->ShowWindow(SW_SHOWNA);
    } else {
      ShowFloater(entry.panelId, entry.collapsed ? 2 : 1, CString());
    }
  }
  return true;
}
