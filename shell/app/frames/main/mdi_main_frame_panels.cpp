// The main window hides its docked panels and their docks, and shows them
// again; and shows the dock bars it hid while a panel group filled its dock.
#include <initializer_list>

#include "platform/afx/frame_wnd.h"
#include "platform/afx/mini_frame.h"
#include "platform/base/system/show_window.h"
#include "platform/win/windows/window.h"
#include "shell/app/frames/dock/mirel_dock_bar.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/main/mirel_mdi_dock_bar.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

// The handle is asked of the system as well, since a window object can still hold a handle whose
// window is gone.
bool IsLiveWindow(CWnd* window) { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }

// Only a parent with a lasting window object counts: FromHandlePermanent gives null for other
// handles, and the cast then fails.
bool InFloatingFrame(CWnd* window) {
  CWnd* parent = window->GetParent();
  return parent && dynamic_cast<CMiniFrameWnd*>(CWnd::FromHandlePermanent(parent->m_hWnd)) != nullptr;
}

}  // namespace

// Each visible docked group is marked before it is hidden, and ShowHiddenPanels goes by that mark.
// A group already hidden gets no mark here, so this pass does not make it come back later.
// Floating groups, and docks inside floating frames, stay on screen.
void MDIMainFrame::HideDockedPanels() {
  if (CFloaterManager* panels = GetFloaterManager()) {
    for (CFloaterContainer* container : panels->Containers()) {
      if (!IsLiveWindow(container) || !HasVisibleStyle(container) || container->IsFloating()) continue;
      container->SetHiddenByDockCollapse(true);
      container->ShowWindow(SW_HIDE);
    }
    for (CFloaterDock* dock : FloaterDocks()) {
      if (IsLiveWindow(dock) && HasVisibleStyle(dock) && !InFloatingFrame(dock)) dock->ShowWindow(SW_HIDE);
    }
  }
  // All eight bits are set, so the value is true for ToggleDockedPanels and covers the five bars
  // that ShowDockBarsAfterHide tests.
  panelsHidden = 255;
  RecalcLayout();
}

void MDIMainFrame::ShowHiddenPanels() {
  if (CFloaterManager* panels = GetFloaterManager()) {
    for (CFloaterContainer* container : panels->Containers()) {
      auto* dock = dynamic_cast<CFloaterDock*>(container->GetDock());
      // Groups without the mark were hidden for another reason and stay as they are.
      if (!dock || !IsLiveWindow(container) || !container->IsHiddenByDockCollapse() || container->IsFloating() ||
          HasVisibleStyle(container))
        continue;
      // A collapsed dock keeps the mark: expanding it shows the group.
      if (dock->IsExpanded()) {
        container->SetHiddenByDockCollapse(false);
        container->ShowWindow(SW_SHOWNA);
      }
      // This stands outside the expanded test, so a collapsed dock gets its own window back while
      // its groups stay hidden. SW_SHOWNA leaves the activation where it is.
      if (IsLiveWindow(dock) && !HasVisibleStyle(dock)) dock->ShowWindow(SW_SHOWNA);
    }
  }
  panelsHidden = 0;
  RecalcLayout();
}

// Each bit of panelsHidden stands for one bar in the order of the list: 1 top, 2 bottom, 4 left, 8
// right, 16 the panel dock bar. A value of 5 shows top and left. Reordering the list changes what
// a stored bit means.
void MDIMainFrame::ShowDockBarsAfterHide() {
  if (m_hWndMDIClient) ::ShowWindow(m_hWndMDIClient, SW_SHOW);
  int bit = 1;
  for (UINT id : {kDockBarTop, kDockBarBottom, kDockBarLeft, kDockBarRight, kPanelDockBarId}) {
    CWnd* bar = (panelsHidden & bit) ? GetDlgItem(static_cast<int>(id)) : nullptr;
    if (bar && !HasVisibleStyle(bar)) bar->ShowWindow(SW_SHOW);
    bit <<= 1;
  }
  panelsHidden = 0;
}

void MDIMainFrame::ToggleDockedPanels() {
  if (panelsHidden) {
    ShowHiddenPanels();
  } else {
    HideDockedPanels();
  }
}
