// What the menus need of the windows above them: the editor frames, the site
// window, the main frame's command routing, the insert bar and the
// application's menu installation. Installed by their owners; until then
// the neutral answer stated beside each slot applies.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;

struct MenuHostServices {
  // Whether an editor frame is active (false), and the document of its
  // document view (null).
  bool (*hasActiveEditorFrame)() = nullptr;
  CorvelDoc* (*activeEditorDocument)() = nullptr;
  // Whether the active editor frame's view shows a frameset (false).
  bool (*activeViewIsFrameset)() = nullptr;
  // Whether the application's main window is the site window (false).
  bool (*mainWindowIsSiteWindow)() = nullptr;
  // Whether the main frame's command routing enables the command (false).
  bool (*isFrameCommandEnabled)(UINT command) = nullptr;
  // Inserts the insert-bar object of that name (nothing).
  void (*insertObjectByName)(const CString& name) = nullptr;
  // Automated tests drive the program with injected keys (false); before a
  // command runs there, held modifier keys are let go (nothing).
  bool (*automatedTestMode)() = nullptr;
  void (*releaseModifierKeys)() = nullptr;
  // Puts the rebuilt menus and accelerator tables on the windows (nothing).
  void (*installMenus)() = nullptr;
};

MenuHostServices& GetMenuHostServices();

namespace menu_host {
bool HasActiveEditorFrame();
CorvelDoc* ActiveEditorDocument();
bool ActiveViewIsFrameset();
bool MainWindowIsSiteWindow();
bool IsFrameCommandEnabled(UINT command);
void InsertObjectByName(const CString& name);
bool AutomatedTestMode();
void ReleaseModifierKeys();
void InstallMenus();
}  // namespace menu_host
