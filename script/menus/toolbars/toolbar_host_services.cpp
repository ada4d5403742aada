/*
 * Sends each toolbar query through one shared table of function pointers and gives a built-in
 * answer while the slot is null. The table is read again on every call, so an owner's function
 * takes effect from the next query after it is installed.
 */
#include "script/menus/toolbars/toolbar_host_services.h"

#include "engine/view/frame/corvel_frame.h"
#include "platform/gdi/sys_colors.h"
#include "shell/app/corvel_app.h"

ToolbarHostServices& GetToolbarHostServices() {
  static ToolbarHostServices services;
  return services;
}

namespace toolbar_host {

bool SingleWindowMode() {
  auto mode = GetToolbarHostServices().singleWindowMode;
  return mode && mode();
}

CFrameWnd* ActiveDocumentFrame() {
  if (auto active = GetToolbarHostServices().activeDocumentFrame) return active();
  CorvelApp* app = GetCorvelApp();
  CFrameWnd* frame = app ? app->GetActiveFrame() : nullptr;
  // An active frame of another class becomes null here.
  return dynamic_cast<CorvelFrame*>(frame);
}

FrameBrowser* FrameBrowserOf(CFrameWnd* frame) {
  auto browser = GetToolbarHostServices().frameBrowser;
  return browser && frame ? browser(frame) : nullptr;
}

HMENU FindMenu(const CString& id) {
  auto find = GetToolbarHostServices().findMenu;
  return find ? find(id) : nullptr;
}

CWnd* MainWindow() {
  if (auto main = GetToolbarHostServices().mainWindow) return main();
  return AfxGetMainWnd();
}

void ToolbarColors(COLORREF* light, COLORREF* base) {
  if (auto colors = GetToolbarHostServices().toolbarColors) return colors(light, base);
  // Each channel moves half-way to 255: a face channel of 192 gives (192 + 255) / 2 = 223.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  *base = face;
  *light = RGB((GetRValue(face) + 255) / 2, (GetGValue(face) + 255) / 2, (GetBValue(face) + 255) / 2);
}

}  // namespace toolbar_host
