/*
 * Holds the process's one set of hooks, empty until somebody fills it.
 */
#include "shell/app/frames/document/frame_info_bar.h"

FrameInfoBarHooks& GetFrameInfoBarHooks() {
  static FrameInfoBarHooks hooks;
  return hooks;
}
