// Which style sources a changed range touches, so that an edit rebuilds
// all styles, refreshes some, or leaves them.
#pragma once

#include "engine/model/positions/run_pos.h"

// Whether a changed range needs new styles: 1 when its start or end run is
// or lies inside a STYLE element, or it holds a STYLE or LINK element (then
// every style must be rebuilt); else 2 when an element of the range has (or
// had) a STYLE attribute, or has a CLASS or ID attribute, whose style data
// (with everything inside it) is marked for refresh; else 0. Walks with
// nested trees seen in place of their hosts.
int FindStyleSourcesInRange(const RunRange& range);
inline int RangeNeedsRestyle(const RunRange& range) { return FindStyleSourcesInRange(range); }

// Run-walk step: a run of kind 3 or 6 with style data sets bit 1 (value 2)
// of the flag word user points to and stops the walk (0); others go on (1).
int HasStyleDataWalkStep(Run* run, void* user);
