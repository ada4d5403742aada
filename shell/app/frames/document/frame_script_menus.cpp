/*
 * Passes the frame's pop-up preparation and menu commands to hooks installed elsewhere, testing
 * each hook before its call. Folder menu items are tried before the script range, so their ids may
 * lie outside it or override it.
 */
#include "shell/app/frames/document/frame_script_menus.h"

FrameScriptMenuHooks& GetFrameScriptMenuHooks() {
  static FrameScriptMenuHooks hooks;
  return hooks;
}

FrameFolderMenuHooks& GetFrameFolderMenuHooks() {
  static FrameFolderMenuHooks hooks;
  return hooks;
}

void PrepareFramePopup(HMENU menu, UINT index, BOOL systemMenu) {
  if (const auto prepare = GetFrameScriptMenuHooks().preparePopup) prepare(menu, index, systemMenu);
  if (const auto prepare = GetFrameFolderMenuHooks().preparePopup; prepare && !systemMenu) prepare(menu);
}

namespace {

BOOL RouteFolderMenuCommand(UINT id, int code, void* extra) {
  const FrameFolderMenuHooks& hooks = GetFrameFolderMenuHooks();
  if (!hooks.ownsItem || !hooks.ownsItem(id)) return FALSE;
  // An owned id is reported handled even when no run hook is set, so the command goes no further.
  if (code == CN_COMMAND) {
    if (hooks.runItem) hooks.runItem(id);
    return TRUE;
  }
  if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
    static_cast<CCmdUI*>(extra)->Enable(TRUE);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

BOOL RouteScriptMenuCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (info != nullptr) return FALSE;
  if (RouteFolderMenuCommand(id, code, extra)) return TRUE;
  if (id < kFirstScriptMenuCommand || id > kLastScriptMenuCommand) return FALSE;
  const FrameScriptMenuHooks& hooks = GetFrameScriptMenuHooks();
  // A false result from the hook leaves the command unhandled, so routing can go on to other
  // targets.
  if (code == CN_COMMAND) return hooks.runItem && hooks.runItem(id);
  if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && hooks.updateItem) {
    hooks.updateItem(static_cast<CCmdUI*>(extra));
    return TRUE;
  }
  return FALSE;
}
