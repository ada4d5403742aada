/*
 * Finds the site files panel anew for each request, so no window pointer is kept between calls.
 * Questions about a command go to the shared probe with that window. Running one asks first
 * whether it is enabled.
 */
#include "script/api/sites/site_command_bridge.h"

#include "foundation/desktop/modal_state.h"
#include "platform/afx/wnd.h"
#include "script/api/commands/document_commands.h"
#include "script/api/routines/command_probe.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

CWnd* SiteFilesPanelWindow() {
  CFloaterFrame* panel = FindFloaterByID(kSiteFilesPanel, false);
  // A panel that has no window yet counts as no panel.
  return panel && panel->m_hWnd ? panel : nullptr;
}

bool IsSiteCommandEnabled(UINT commandId) { return IsWindowCommandEnabled(SiteFilesPanelWindow(), commandId) != 0; }

bool IsSiteCommandChecked(UINT commandId) { return IsWindowCommandChecked(SiteFilesPanelWindow(), commandId) != 0; }

bool RunSiteCommand(JSContext* cx, JSObject*, const char* scriptName, UINT commandId) {
  if (!IsSiteCommandEnabled(commandId)) {
    if (cx) ReportUnavailable(cx, scriptName);
    return false;
  }
  CWnd* panel = SiteFilesPanelWindow();
  // A modal dialog up meanwhile must not take the command for user input.
  const bool busy = IsModalStateActive();
  // SendMessage returns after the command is handled, so the flag covers the whole run.
  if (busy) SetAppBusy(true);
  ::SendMessageW(panel->m_hWnd, WM_COMMAND, commandId, 0);
  if (busy) SetAppBusy(false);
  return true;
}
