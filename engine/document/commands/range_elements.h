// The elements (empty tags, elements and object elements) of a range or
// below a run, in document order, each once, for the clipboard code's
// gathering walks.
#pragma once

#include <functional>
#include <vector>

#include "engine/model/positions/run_pos.h"

// Those of the given tag (0: every tag).
std::vector<Run*> ElementsInRange(const RunRange& range, int tag);
// The content of the container, the container itself not included.
std::vector<Run*> ElementsBelow(Run* container, int tag);
