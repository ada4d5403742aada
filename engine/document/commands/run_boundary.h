// Whether a place in the run tree is at an edge of its run rather than
// inside its characters.
#pragma once

#include "engine/model/positions/run_pos.h"

// Text and directives: the start, the end marker or any offset at or past
// their length. Other runs: only their position markers (before, inside at
// start, inside at end, after).
bool IsAtRunBoundary(const RunPos& position);
