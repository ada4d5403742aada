// The editing view's layer arranging commands: align the selected layers (or
// an image map's selected hotspots) to an edge, make them the same width or
// height, bring one to the front or send it to the back, and the
// prevent-overlaps switch.
#pragma once

// The program-wide copy of the prevent-overlaps switch that new views and
// the preferences read.
bool ProgramPreventsOverlaps();
void SetProgramPreventsOverlaps(bool on);
