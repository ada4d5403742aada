// A menu item or shortcut of the menu file: its command and where it sits.
#pragma once

#include "script/menus/js_ui_command.h"

struct JSMenuItem : JSUICommand {
  UINT commandId = 0;
  bool dynamic = false;
  // Menu entries the dynamic item took at its last expansion, itself
  // included.
  int shownCount = 0;
};
