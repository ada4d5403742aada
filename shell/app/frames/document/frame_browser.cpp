/*
 * Holds the process's one set of browser hooks, changeable through the reference.
 */
#include "shell/app/frames/document/frame_browser.h"

FrameBrowserHooks& GetFrameBrowserHooks() {
  static FrameBrowserHooks hooks;
  return hooks;
}
