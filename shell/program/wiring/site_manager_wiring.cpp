/*
 * Installs the page-state factory in the frame manager hooks, and on unwiring clears it only if it
 * is still this one.
 */
#include "shell/program/wiring/site_manager_wiring.h"

#include "shell/app/frames/document/frame_managers.h"
#include "shell/program/wiring/window_page_states.h"

void WireSiteManager() { GetFrameManagerHooks().makeFileStateManager = &WindowPageStates::Make; }

void UnwireSiteManager() {
  FrameManagerHooks& hooks = GetFrameManagerHooks();
  if (hooks.makeFileStateManager == &WindowPageStates::Make) hooks.makeFileStateManager = nullptr;
}
