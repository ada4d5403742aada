/*
 * Wires the insert bar, then its panel, then the toolbars and snippets, and unwires them in the
 * opposite order.
 */
#include "shell/program/wiring/script_menus_wiring.h"

#include "shell/program/wiring/insert_bar_panel_wiring.h"
#include "shell/program/wiring/insert_bar_wiring.h"
#include "shell/program/wiring/toolbar_wiring.h"

void WireScriptMenus() {
  WireInsertBar();
  WireInsertBarPanel();
  WireToolbarsAndSnippets();
}

void UnwireScriptMenus() {
  UnwireToolbarsAndSnippets();
  UnwireInsertBarPanel();
  UnwireInsertBar();
}
