// Whether a change left template repeats, or the repeat entries of an
// instance, nested too deep or named twice among siblings.
#pragma once

#include "engine/model/positions/run_pos.h"

// Repeats may nest this deep; the next level is refused.
constexpr int kMaxRepeatNesting = 8;

struct RepeatNestingFlags {
  bool templateRepeats = false;  // QVTemplate:Repeat
  bool instanceEntries = false;  // QVTInstance:RepeatEntry
};

// Counts the repeats around the range's start, then walks the range (not
// into library items) until a ninth level or a name met twice among the
// repeats of one parent. An unnamed repeat never repeats a name.
RepeatNestingFlags CheckRepeatNesting(const RunRange& range);
