// What the insert bar panel takes from the program around it that is built
// elsewhere: the extension dialogs' reload, the panel system's container
// rebuild and busy state, the shell's panel painter and the editing
// frame's panel-disabling state. Neutral until installed.
#pragma once

#include "platform/base/system/windef.h"

class CDC;
class CFloaterFrame;
class CWnd;

struct PodPanelServices {
  // The script menus and toolbars read their files again; the program's
  // managers when not installed.
  void (*reloadMenus)() = nullptr;
  void (*reloadToolbars)() = nullptr;
  // The extension dialogs read their files again; nothing when not installed.
  void (*reloadExtensionDialogs)() = nullptr;
  // The panel system rebuilds the panel's container for the tab mode.
  void (*rebuildContainer)(CFloaterFrame* panel) = nullptr;
  // The panel system is moving or rebuilding panels; false.
  bool (*panelSystemBusy)() = nullptr;
  // The shell's panel background for an unthemed application; flag is set
  // outside tab mode. The panels' own background when not installed.
  void (*paintPanelBackground)(CDC* dc, const RECT& rect, bool flag) = nullptr;
  // The editing frame is in the state in which it disables panels; false.
  bool (*frameDisablesPanels)(CWnd* frame) = nullptr;
};

PodPanelServices& GetPodPanelServices();
