// Recording a container into its saved record and applying one back.
#include "platform/afx/frame_wnd.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/floater_tab.h"
#include "shell/controls/panels/layout/container_state.h"
#include "shell/controls/panels/manager/floater_manager.h"

// Ids are appended, so info must come in with an empty panelIds. Without a dock that has a window,
// only the tabs and the current panel are recorded and the other fields keep their values.
void CFloaterContainer::FillStateInfo(CFloaterContainerStateInfo& info) {
  info.topPanelId = GetCurrentPanelId();
  for (const auto& tab : tabs_) info.panelIds.push_back(tab->GetPanelId());
  auto* dock = dynamic_cast<CFloaterDock*>(dock_);
  if (!dock || !dock->m_hWnd) return;
  const bool floating = IsFloating();
  RECT rect;
  (floating ? dock->GetParent() : static_cast<CWnd*>(dock))->GetWindowRect(&rect);
  if (!dock->IsExpanded()) {
    // A collapsed dock keeps the extent it opens to again.
    const CSize open = dock->GetRememberedSize();
    // The edge on the dock's own side stays put and the opposite one moves. A right dock ending at
    // 1000 with a remembered width of 200 is recorded from 800 to 1000.
    switch (dock->m_nDockBarID) {
      case AFX_IDW_DOCKBAR_TOP:
      case AFX_IDW_DOCKBAR_FLOAT: rect.bottom = rect.top + open.cy; break;
      case AFX_IDW_DOCKBAR_LEFT: rect.right = rect.left + open.cx; break;
      case AFX_IDW_DOCKBAR_RIGHT: rect.left = rect.right - open.cx; break;
      case AFX_IDW_DOCKBAR_BOTTOM: rect.top = rect.bottom - open.cy; break;
      default: break;
    }
  }
  info.dockRect = rect;
  info.dockId = dock->GetDockId();
  info.dockIndex = dock->IndexOf(this);
  info.dockSideId = floating ? 0 : static_cast<int>(dock->m_nDockBarID);
  info.dockCollapsed = !dock->IsExpanded();
  info.name = title_;
  // A container hidden merely because its dock collapsed still counts as visible.
  if (HasVisibleStyle(this) || hiddenByDockCollapse_) {
    info.visible = 1;
  } else {
    CFloaterFrame* panel = CurrentOrPendingPanel();
    PanelManagerSite* manager = GetPanelManagerSite();
    info.visible = panel && manager && manager->IsInHiddenFloatingFrame(panel);
  }
  info.collapsed = !expanded_;
  info.floating = floating;
  info.width = expandedWidth_;
  info.height = expandedHeight_;
}

// What is applied depends on the window. Before it exists, the tabs, title and sizes are set for
// its creation; afterwards only the dock's place is restored. A full restore therefore needs a
// call on each side of the creation.
void CFloaterContainer::ApplyStateInfo(const CFloaterContainerStateInfo& info) {
  if (!m_hWnd) {
    AddTabs(info.panelIds);
    currentPanelId_ = info.topPanelId;
    title_ = info.name;
    expanded_ = !info.collapsed;
    width_ = expandedWidth_ = info.width;
    height_ = expandedHeight_ = info.height;
    return;
  }
  auto* dock = dynamic_cast<CFloaterDock*>(dock_);
  if (!dock || !dock->m_hWnd) return;
  const RECT& r = info.dockRect;
  if (IsFloating()) {
    dock->GetParent()->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return;
  }
  CFloaterManager* manager = GetFloaterManager();
  CFrameWnd* frame = manager ? manager->GetMainFrame() : nullptr;
  // Side 0 means that no side was recorded, so there is nothing to dock to.
  if (!frame || !info.dockSideId) return;
  // Both extents are set whichever side follows: the width serves a vertical dock, the height a
  // horizontal one.
  dock->m_szVert.cx = r.right - r.left;
  dock->m_szHorz.cy = r.bottom - r.top;
  dock->m_nDockBarID = static_cast<UINT>(info.dockSideId);
  frame->DockControlBar(dock, static_cast<UINT>(info.dockSideId), &r);
  frame->RecalcLayout();
}
