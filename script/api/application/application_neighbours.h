// What the application natives take from subsystems that are not built
// into the program yet: the HTML-form dialog of a running script, the site
// list's current server configuration, the editing view's use-CSS setting,
// the insert bar's dialog setting and the image manipulator. Each owner
// installs its slot; until then the neutral answer beside each applies.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct ApplicationNeighbours {
  // The window of the HTML-form dialog a script runs now (null: none).
  HWND (*formDialogWindow)() = nullptr;
  // The configuration folder of the site list's current server
  // configuration (empty: none).
  CString (*siteConfigurationFolder)() = nullptr;
  // The use-CSS setting of the editing preferences (false), and a new value
  // handed to the editing view, which stores and applies it (nothing).
  bool (*useCSS)() = nullptr;
  void (*applyUseCSS)(bool useCSS) = nullptr;
  // The insert bar's show-dialog-on-insert setting (true).
  bool (*showDialogsOnInsert)() = nullptr;
  // The image manipulator's debug text (empty).
  CString (*imageManipulatorDebugData)() = nullptr;
};
ApplicationNeighbours& GetApplicationNeighbours();
