/*
 * Lets the menu code reach the windows above it through one table of function pointers. Each
 * wrapper tests its slot first, so an empty one gives false, null or no action. Owners fill the
 * slots through the reference GetMenuHostServices returns, and because the wrappers read the table
 * on each call, a new slot value takes effect from the next call on.
 */
#include "script/menus/menu_host.h"

MenuHostServices& GetMenuHostServices() {
  static MenuHostServices services;
  return services;
}

namespace menu_host {

bool HasActiveEditorFrame() {
  auto call = GetMenuHostServices().hasActiveEditorFrame;
  return call && call();
}

CorvelDoc* ActiveEditorDocument() {
  auto call = GetMenuHostServices().activeEditorDocument;
  return call ? call() : nullptr;
}

bool ActiveViewIsFrameset() {
  auto call = GetMenuHostServices().activeViewIsFrameset;
  return call && call();
}

bool MainWindowIsSiteWindow() {
  auto call = GetMenuHostServices().mainWindowIsSiteWindow;
  return call && call();
}

bool IsFrameCommandEnabled(UINT command) {
  auto call = GetMenuHostServices().isFrameCommandEnabled;
  return call && call(command);
}

void InsertObjectByName(const CString& name) {
  if (auto call = GetMenuHostServices().insertObjectByName) call(name);
}

bool AutomatedTestMode() {
  auto call = GetMenuHostServices().automatedTestMode;
  return call && call();
}

void ReleaseModifierKeys() {
  if (auto call = GetMenuHostServices().releaseModifierKeys) call();
}

void InstallMenus() {
  if (auto call = GetMenuHostServices().installMenus) call();
}

}  // namespace menu_host
