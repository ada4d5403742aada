// The grid spacing a script reads and sets: the frame's grid and the
// program's grid preferences, the other grid settings kept.
#pragma once

class CorvelFrame;
struct GridSpacing;

bool ReadFrameGridSpacing(CorvelFrame* frame, GridSpacing& grid);
void ApplyFrameGridSpacing(CorvelFrame* frame, const GridSpacing& grid);
void StoreGridSpacing(const GridSpacing& grid);
