/*
 * Hands out the neighbours installed in the slot, or else one program-wide default that is built
 * on first use.
 */
#include "shell/app/frames/frame_neighbours.h"

#include "platform/afx/cmd_target.h"
#include "shell/app/frames/program_frame_neighbours.h"

template <>
ClientSlot<FrameNeighbours>& InstalledSlot<FrameNeighbours>() {
  static ClientSlot<FrameNeighbours> slot;
  return slot;
}

FrameNeighbours& GetFrameNeighbours() {
  static ProgramFrameNeighbours program;
  return InstalledSlot<FrameNeighbours>().Get(program);
}

// The base class has no panel, so the command is greyed out.
void FrameNeighbours::UpdateRecreateSiteCache(CCmdUI* ui) { ui->Enable(FALSE); }
