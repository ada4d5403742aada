/*
 * Decides which window answers for a command and whether that command is enabled there. Scripts'
 * questions go through ApplicationCommandTarget and IsApplicationCommandEnabled, which use a
 * neighbour slot when one is set and otherwise the focus rule here. Site commands take a separate
 * path, through the docked panel.
 */
#include "script/api/application/interface/command_target.h"

#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/win_app.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/command_probe.h"
#include "shell/app/frames/frame_neighbours.h"

namespace {

constexpr UINT kUserMessage = 0x0400;

// True for the window itself and for its descendants; a window without a handle never holds the
// focus.
bool HoldsFocus(CWnd* window) {
  const HWND focus = ::GetFocus();
  return window && window->m_hWnd && focus && (focus == window->m_hWnd || ::IsChild(window->m_hWnd, focus));
}

}  // namespace

// The site window is the strip over its host's panes, its siblings: the
// focus in a pane is inside the site window too.
CWnd* FocusCommandTarget() {
  CWnd* site = GetFrameNeighbours().SiteWindow();
  if (HoldsFocus(site) || (site && HoldsFocus(site->GetParent()))) {
    CWnd* frame = site->GetParentFrame();
    return frame ? frame : site;
  }
  return AfxGetMainWnd();
}

CWnd* ApplicationCommandTarget() {
  // This slot replaces only the window; applicationCommandEnabled below replaces the whole answer.
  const auto target = GetScriptApiNeighbours().applicationCommandTarget;
  return target ? target() : FocusCommandTarget();
}

bool IsCommandEnabledAtTarget(UINT commandId) {
  return IsWindowCommandEnabled(ApplicationCommandTarget(), commandId) != 0;
}

bool IsApplicationCommandEnabled(UINT commandId, JSObject*) {
  const auto enabled = GetScriptApiNeighbours().applicationCommandEnabled;
  return enabled ? enabled(commandId) : IsCommandEnabledAtTarget(commandId);
}

CWnd* GetSiteCommandTarget(void*, UINT commandId) {
  const auto docked = GetApplicationNeighbours().dockedSitePanel;
  CWnd* panel = docked ? docked() : nullptr;
  if (panel) {
    // Given a handler-info record, OnCmdMsg only finds out whether a handler exists and does not
    // run the command.
    AFX_CMDHANDLERINFO info = {nullptr, nullptr};
    if (commandId == 0 || panel->OnCmdMsg(commandId, CN_COMMAND, nullptr, &info)) return panel;
  }
  return AfxGetMainWnd();
}

LRESULT QueryControlValue(HWND control) { return ::SendMessageW(control, kUserMessage, 0, 0); }
