#include "shell/app/frames/frame_neighbours.h"

namespace {

FrameNeighbours* current = nullptr;

}  // namespace

FrameNeighbours& GetFrameNeighbours() {
  static FrameNeighbours neutral;
  return current ? *current : neutral;
}

void SetFrameNeighbours(FrameNeighbours* neighbours) { current = neighbours; }
