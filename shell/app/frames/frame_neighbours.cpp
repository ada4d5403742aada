#include "shell/app/frames/frame_neighbours.h"

#include "platform/afx/cmd_target.h"
#include "shell/app/frames/program_frame_neighbours.h"

namespace {

FrameNeighbours* current = nullptr;

}  // namespace

FrameNeighbours& GetFrameNeighbours() {
  static ProgramFrameNeighbours program;
  return current ? *current : program;
}

void SetFrameNeighbours(FrameNeighbours* neighbours) { current = neighbours; }

void FrameNeighbours::UpdateRecreateSiteCache(CCmdUI* ui) { ui->Enable(FALSE); }
