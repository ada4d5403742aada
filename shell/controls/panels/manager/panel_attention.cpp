// Bringing a panel forward: its check state for the script layer, raising
// it, blinking its group, and the drag highlight around a window.
#include "platform/afx/cmd_target.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/feedback/drag_phantom.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

constexpr int kHighlightWidth = 4;

// Reads m_hWnd through the pointer, so the object itself must still exist; the test covers null
// and a window already destroyed.
bool Live(CWnd* window) { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }

// Drawn by inversion: the same call again takes it away.
void InvertHighlight(CWnd* window) {
  RECT client;
  window->GetClientRect(&client);
  CClientDC dc(window);
  DrawInvertedFrame(&dc, client, kHighlightWidth, GetSysColor(COLOR_WINDOW));
}

}  // namespace

// Without a container the command is passed on for another handler to answer. Otherwise the check
// is set only when the panel is the current tab of a visible, expanded group.
CCmdUI* CFloaterManager::GetFloaterVisibility(CCmdUI* ui, int panelId) {
  CFloaterContainer* c = GetContainerOf(panelId);
  if (!c) {
    ui->ContinueRouting();
    return ui;
  }
  ui->SetCheck(Live(c) && c->IsWindowVisible() && c->IsExpanded() && c->IsCurrentPanel(panelId) ? 1 : 0);
  return ui;
}

// Toggles only a hidden group, as ToggleFloater can also hide a visible one. A floating group is
// raised through the frame that holds its dock, any other through its own window, in both cases
// without taking activation.
void CFloaterManager::ActivateFloater(int panelId) {
  CFloaterContainer* c = GetContainerOf(panelId);
  if (!Live(c)) return;
  if (!c->IsWindowVisible()) ToggleFloater(panelId);
  auto* dock = dynamic_cast<CFloaterDock*>(c->GetDock());
  CWnd* raised = c->IsFloating() && dock ? dock->GetParent() : c;
  if (!Live(raised)) return;
  ::SetWindowPos(raised->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (raised != c) lastRaised_ = raised;
}

void CFloaterManager::BringAttentionToFloater(int panelId, const CString& label) {
  ShowFloater(panelId, 1, label);
  if (CFloaterContainer* c = GetContainerOf(panelId); Live(c)) c->Blink(true);
}

// Since the frame is drawn by inversion, highlighted_ must match what is on screen. A second call
// for the same window returns early, as drawing again would erase the frame, and moving to another
// window clears the old one first.
void CFloaterManager::HighlightWindow(CWnd* window, bool on) {
  if (on) {
    if (highlighted_ && highlighted_ != window) ClearHighlight();
    if (!Live(window) || highlighted_ == window) return;
    InvertHighlight(window);
    highlighted_ = window;
    return;
  }
  if (!highlighted_) return;
  if (Live(window)) InvertHighlight(window);
  // Forgotten even when the window is gone, so a destroyed window does not block the next
  // highlight.
  highlighted_ = nullptr;
}

void CFloaterManager::ClearHighlight() {
  if (highlighted_) HighlightWindow(highlighted_, false);
}
