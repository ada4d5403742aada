#include "shell/app/frames/main/main_frame_neighbours.h"

namespace {

MainFrameNeighbours& NeutralNeighbours() {
  static MainFrameNeighbours neutral;
  return neutral;
}

MainFrameNeighbours* g_mainFrameNeighbours = nullptr;

}  // namespace

MainFrameNeighbours& GetMainFrameNeighbours() {
  return g_mainFrameNeighbours ? *g_mainFrameNeighbours : NeutralNeighbours();
}

void SetMainFrameNeighbours(MainFrameNeighbours* neighbours) { g_mainFrameNeighbours = neighbours; }
