// Where, after a position, content stops fitting the elements open there.
#pragma once

#include "engine/model/positions/run_pos.h"

class HTMLTagRules;

// Walks forward from the position to the end of its top container, following
// the nesting of what it passes; true, with out at the place, when it meets a
// run the elements open there may not hold.
bool FindNestingBreak(const HTMLTagRules& rules, const RunPos& pos, RunPos* out);
