// Small helpers of the layout core that other parts of the engine call:
// edits reaching the per-run caches, the live-content test of nested
// layouts, and the common block element of a range.
#pragma once

#include "engine/model/positions/run_walker.h"

class SelectionRunData;

// The containers of both ends of the range and their ancestors hear of the
// edit (their view caches and selection data).
void NotifyRunCachesOfEdit(const RunPos range[2], int opcode);
// Walker callback for every run kind: the run's caches hear of the edit; the
// walk's user value points at the opcode.
int NotifyRunOfEdit(RunWalker* walker, Run* run, int kind, int leaving, void* user);
// Walker callback of the nested-layout live test: form controls, and layers
// the view does not show as layers, end the walk with its answer cleared.
// The user value points at a NestedLiveCheck.
struct NestedLiveCheck {
  class LayoutViewHost* view = nullptr;
  int answer = 1;  // 1 while nothing live was met
};
int NestedLayoutLiveCheck(RunWalker* walker, Run* run, int kind, int leaving, void* user);
SelectionRunData* GetSelectionDataSafe(Run* run);
// The nearest block element at or above each end; the element when both
// ends share it, else null.
Run* CommonBlockOfRange(const RunRange* range);
