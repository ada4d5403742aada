#include "shell/app/frames/document/frame_script_menus.h"

FrameScriptMenuHooks& GetFrameScriptMenuHooks() {
  static FrameScriptMenuHooks hooks;
  return hooks;
}
