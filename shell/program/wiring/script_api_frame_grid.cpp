/*
 * Reads and writes the grid spacing as one part of larger settings: a write reads the current
 * settings, replaces resolution and units, and gives the whole back to the frame or the program's
 * preferences.
 */
#include "shell/program/wiring/script_api_frame_grid.h"

#include "engine/view/commands/editor_grid.h"
#include "engine/view/frame/corvel_frame.h"
#include "script/api/frame/api_neighbours.h"

namespace {

// Works on a copy taken by value, so nothing changes until the caller applies or stores the
// result.
GridSettings WithSpacing(GridSettings settings, const GridSpacing& grid) {
  settings.resolution = grid.spacing;
  settings.units = grid.unit;
  return settings;
}

}  // namespace

bool ReadFrameGridSpacing(CorvelFrame* frame, GridSpacing& grid) {
  const GridSettings settings = frame->GetStyleDefaults();
  grid.spacing = settings.resolution;
  grid.unit = settings.units;
  return true;
}

void ApplyFrameGridSpacing(CorvelFrame* frame, const GridSpacing& grid) {
  frame->ApplyStyleDefaults(WithSpacing(frame->GetStyleDefaults(), grid));
}

void StoreGridSpacing(const GridSpacing& grid) {
  StoreProgramGridSettings(WithSpacing(ReadProgramGridSettings(), grid));
}
