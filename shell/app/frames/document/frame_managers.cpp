/*
 * Keeps one program-wide hook table, empty until a maker fills it.
 */
#include "shell/app/frames/document/frame_managers.h"

FrameManagerHooks& GetFrameManagerHooks() {
  static FrameManagerHooks hooks;
  return hooks;
}
