#include "shell/app/frames/document/frame_script_menus.h"

FrameScriptMenuHooks& GetFrameScriptMenuHooks() {
  static FrameScriptMenuHooks hooks;
  return hooks;
}

BOOL RouteScriptMenuCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (info != nullptr || id < kFirstScriptMenuCommand || id > kLastScriptMenuCommand) return FALSE;
  const FrameScriptMenuHooks& hooks = GetFrameScriptMenuHooks();
  if (code == CN_COMMAND) return hooks.runItem && hooks.runItem(id);
  if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && hooks.updateItem) {
    hooks.updateItem(static_cast<CCmdUI*>(extra));
    return TRUE;
  }
  return FALSE;
}
