/*
 * Holds the one process-wide hook table, whose entries start null.
 */
#include "shell/app/frames/frame_toolbars.h"

FrameToolbarHooks& GetFrameToolbarHooks() {
  static FrameToolbarHooks hooks;
  return hooks;
}
