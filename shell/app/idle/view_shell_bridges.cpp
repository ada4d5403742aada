/*
 * Fills the view's table of callbacks with functions that look up the application or the panel
 * manager on each call. Nothing is cached, so the table can be installed before either exists, and
 * a missing application or panel gives false, null or no action. Removal replaces the whole table
 * with a default one, which brings back the neutral answers.
 */
#include "shell/app/idle/view_shell_bridges.h"

#include "engine/view/services/view_shell_services.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/look/color_math.h"
#include "shell/app/look/ui_colors.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

// Takes a pointer to a member so that one null check serves several flags; any nonzero BOOL counts
// as true.
bool AppFlag(BOOL CorvelApp::*flag) {
  CorvelApp* app = GetCorvelApp();
  return app && app->*flag;
}

// May be null, so the callers test the result before using it.
CFloaterFrame* ExistingPanel(int panelId) { return FindFloaterByID(panelId, false); }

// The hatch is blended from the finished background, so the background has to be written first.
void ThemeHeaderStripColors(COLORREF* background, COLORREF* hatch) {
  const ThemeColorSet& theme = GetThemeColorSet();
  *background = uilook::ScaleSaturation(uilook::ScaleValue(theme.captionTint, 1.4), 0.7);
  *hatch = uilook::BlendColors(*background, 0.6, theme.workspaceLighter);
}

}  // namespace

void InstallViewShellBridges() {
  ViewShellServices& shell = GetViewShellServices();
  shell.administerOnly = [] { return AppFlag(&CorvelApp::launchAndAdminister); };
  shell.exiting = [] { return AppFlag(&CorvelApp::shuttingDown); };
  shell.mdiMode = [] { return AppFlag(&CorvelApp::singleWindowMode); };
  shell.activeFrame = []() -> CFrameWnd* {
    CorvelApp* app = GetCorvelApp();
    return app ? app->GetActiveFrame() : nullptr;
  };
  shell.lastEditorFrame = []() -> CFrameWnd* {
    CorvelApp* app = GetCorvelApp();
    return app ? app->GetLastEditorFrame() : nullptr;
  };
  shell.panelExists = [](int panelId) { return ExistingPanel(panelId) != nullptr; };
  shell.panelVisible = [](int panelId) {
    CFloaterFrame* panel = ExistingPanel(panelId);
    // A panel object can exist without a window, so the handle is checked before visibility is
    // asked.
    return panel && panel->m_hWnd && panel->IsWindowVisible();
  };
  shell.togglePanel = [](int panelId) {
    if (CFloaterManager* panels = GetFloaterManager()) panels->ToggleFloater(panelId);
  };
  shell.raisePanel = [](int panelId) {
    CFloaterFrame* panel = ExistingPanel(panelId);
    // The flags keep position and size, so the four zeros are ignored and only the stacking order
    // changes.
    if (panel && panel->m_hWnd) ::SetWindowPos(panel->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  };
  shell.headerStripColors = ThemeHeaderStripColors;
  shell.isPanelFrame = [](CWnd* window) {
    // Panel frames come in two classes, so both are tried; a null window matches neither and gives
    // false.
    return dynamic_cast<CFloaterFrame*>(window) != nullptr || dynamic_cast<CFloaterMiniFrame*>(window) != nullptr;
  };
}

void RemoveViewShellBridges() { GetViewShellServices() = ViewShellServices(); }
