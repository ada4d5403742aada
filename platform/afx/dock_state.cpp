/*
 * Records how a frame's control bars are arranged and puts such a record back on a frame. Saving
 * walks the frame's bar list, passing over dock bars and bars without a window. Restoring finds
 * each bar by its control id and works in two passes: the first takes docked bars out of their
 * dock bars, the second floats or docks them and sets whether they show. The layout is
 * recalculated once, after the last bar.
 */
#include "platform/afx/dock_state.h"

#include <algorithm>

#include "platform/afx/control_bar.h"

void CFrameWnd::GetDockState(CDockState& state) const {
  state.Clear();
  for (CControlBar* bar : m_listControlBars) {
    if (!bar->m_hWnd || bar->IsDockBar()) continue;
    CControlBarInfo info;
    info.m_nBarID = static_cast<UINT>(bar->GetDlgCtrlID());
    info.m_bVisible = bar->IsVisible();
    info.m_bFloating = bar->IsFloating();
    if (info.m_bFloating && bar->m_pDockBar) {
      // Stays at 0,0 when the dock bar has no parent frame.
      RECT place{};
      if (CFrameWnd* floating = bar->m_pDockBar->GetParentFrame()) floating->GetWindowRect(&place);
      info.m_pointPos = POINT{place.left, place.top};
    } else if (bar->m_pDockBar) {
      info.m_nDockBarID = static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID());
      bar->m_pDockBar->Find(bar, info.m_nRow, info.m_nIndex);
    }
    state.m_arrBarInfo.push_back(info);
  }
}

void CFrameWnd::SetDockState(const CDockState& state) {
  std::vector<CControlBarInfo> infos = state.m_arrBarInfo;
  // Rows are rebuilt from the first to the last, each from its first place.
  std::stable_sort(infos.begin(), infos.end(), [](const CControlBarInfo& a, const CControlBarInfo& b) {
    if (a.m_nDockBarID != b.m_nDockBarID) return a.m_nDockBarID < b.m_nDockBarID;
    if (a.m_nRow != b.m_nRow) return a.m_nRow < b.m_nRow;
    return a.m_nIndex < b.m_nIndex;
  });
  // The old places are emptied before any bar is docked again, so the saved rows are not counted
  // among bars still waiting to move.
  for (const CControlBarInfo& info : infos) {
    CControlBar* bar = GetControlBar(info.m_nBarID);
    if (bar && !info.m_bFloating && info.m_nDockBarID && bar->m_pDockBar && !bar->IsFloating()) {
      bar->m_pDockBar->RemoveBar(bar);
      bar->m_pDockBar = nullptr;
    }
  }
  for (const CControlBarInfo& info : infos) {
    CControlBar* bar = GetControlBar(info.m_nBarID);
    if (!bar || bar->IsDockBar()) continue;
    if (info.m_bFloating) {
      CFrameWnd* floating = bar->IsFloating() && bar->m_pDockBar ? bar->m_pDockBar->GetParentFrame() : nullptr;
      if (floating) {
        floating->SetWindowPos(nullptr, info.m_pointPos.x, info.m_pointPos.y, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        FloatControlBar(bar, info.m_pointPos, CBRS_ALIGN_TOP);
      }
    } else if (info.m_nDockBarID) {
      // DockControlBar is given just the bar and the dock bar's id; the row and place are left in
      // these fields beforehand.
      bar->m_nMRUDockID = info.m_nDockBarID;
      bar->m_nMRURow = info.m_nRow;
      bar->m_nMRUIndex = info.m_nIndex;
      // A bar saved at place 0 opens its row: of two bars at places 0 and 1, the first gets TRUE
      // and the second FALSE.
      bar->m_bMRUOwnRow = info.m_nIndex == 0;
      DockControlBar(bar, info.m_nDockBarID);
    }
    ShowControlBar(bar, info.m_bVisible, FALSE);
  }
  RecalcLayout();
}
