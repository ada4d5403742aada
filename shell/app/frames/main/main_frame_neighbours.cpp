/*
 * Keeps one slot for the installed neighbours, and lends out a shared neutral object when nothing
 * is installed.
 */
#include "shell/app/frames/main/main_frame_neighbours.h"

template <>
ClientSlot<MainFrameNeighbours>& InstalledSlot<MainFrameNeighbours>() {
  static ClientSlot<MainFrameNeighbours> slot;
  return slot;
}

MainFrameNeighbours& GetMainFrameNeighbours() {
  static MainFrameNeighbours neutral;
  return InstalledSlot<MainFrameNeighbours>().Get(neutral);
}
