// The range preparation that the character formatting contexts share: the
// affected range grows over whole text runs and neighbouring inline
// elements (what the merge pass may join), and the caret case of a range
// that covers just the content of an empty table cell or layer.
#pragma once

#include "engine/model/positions/run_pos.h"

class HTMLTagRules;

// Partly covered text runs are reported whole.
void WidenToWholeTextRuns(RunRange& affected);
// Over the inline elements at either end, outward.
void WidenOverInline(const HTMLTagRules& rules, RunRange& affected);
// True when the range is exactly the content of an empty table cell or
// layer (or of the single blocks and character elements such a cell holds);
// the range then becomes a caret at the inside start of the innermost one.
bool IsEmptyCellContent(const HTMLTagRules& rules, RunRange& range);
// An element of the tag (a named anchor does not count as an A when
// anchorsCount is false).
bool IsElementOfTag(const Run* run, int tagId, bool anchorsCount);
// The nearest enclosing element of the tag below the enclosure stop tags.
Run* EnclosingTagBelowStops(const RunPos& pos, int tagId);
// A text run of nothing but blanks, tabs and line breaks.
bool IsBlankOnlyTextRun(const Run* run);
// The containers from the position's container up to, not counting, top.
int ContainersBelow(const RunPos& pos, const Run* top);
