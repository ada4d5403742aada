/*
 * Passes the view's questions about the shell to a single shared table of function pointers,
 * looked up on every call. Yes-or-no questions without an argument and those about a window go
 * through two small helpers, while the rest test their slot in place. With nothing installed, the
 * header strip colours come from the system colours, and the other calls answer false, null or
 * empty, or do nothing.
 */
#include "engine/view/services/view_shell_services.h"

#include "platform/gdi/sys_colors.h"

ViewShellServices& GetViewShellServices() {
  static ViewShellServices services;
  return services;
}

namespace {

// The slot's value is passed in, so an empty slot and a function answering false look alike to the
// caller.
bool AskShellFlag(bool (*fn)()) { return fn && fn(); }

// A null window is answered here and does not reach the installed function, so a caller may pass
// the result of a failed window lookup.
bool AskShellWindowTest(bool (*fn)(CWnd*), CWnd* window) { return fn && window && fn(window); }

}  // namespace

bool ViewAdministerOnly() { return AskShellFlag(GetViewShellServices().administerOnly); }

bool ViewApplicationExiting() { return AskShellFlag(GetViewShellServices().exiting); }

bool ViewMdiMode() { return AskShellFlag(GetViewShellServices().mdiMode); }

CFrameWnd* ViewActiveFrame() {
  auto fn = GetViewShellServices().activeFrame;
  // Null means either no function or no frame, so callers test the result before use.
  return fn ? fn() : nullptr;
}

CFrameWnd* ViewLastEditorFrame() {
  auto fn = GetViewShellServices().lastEditorFrame;
  return fn ? fn() : nullptr;
}

bool ViewPanelExists(int panelId) {
  auto fn = GetViewShellServices().panelExists;
  return fn && fn(panelId);
}

bool ViewPanelVisible(int panelId) {
  auto fn = GetViewShellServices().panelVisible;
  return fn && fn(panelId);
}

void ViewTogglePanel(int panelId) {
  if (auto fn = GetViewShellServices().togglePanel) fn(panelId);
}

void ViewRaisePanel(int panelId) {
  if (auto fn = GetViewShellServices().raisePanel) fn(panelId);
}

bool ViewIsPanelFrame(CWnd* window) { return AskShellWindowTest(GetViewShellServices().isPanelFrame, window); }

bool ViewIsHeadView(CWnd* window) { return AskShellWindowTest(GetViewShellServices().isHeadView, window); }

bool ViewIsScriptToolbarItem(CWnd* window) {
  return AskShellWindowTest(GetViewShellServices().isScriptToolbarItem, window);
}

bool ViewIsSpellingDialog(CWnd* window) { return AskShellWindowTest(GetViewShellServices().isSpellingDialog, window); }

CString ViewPluginMimeType(CWnd* window) {
  auto fn = GetViewShellServices().pluginMimeType;
  // Empty covers three cases: no function, no window, or a window that belongs to no plug-in.
  return fn && window ? fn(window) : CString();
}

void ViewHeaderStripColors(COLORREF* background, COLORREF* hatch) {
  // An installed function must fill both colours, because the system colours are not set
  // beforehand. Neither pointer may be null, since the fallback writes through both.
  if (auto fn = GetViewShellServices().headerStripColors) {
    fn(background, hatch);
    return;
  }
  *background = ::GetSysColor(COLOR_BTNFACE);
  *hatch = ::GetSysColor(COLOR_BTNSHADOW);
}
