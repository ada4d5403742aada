// The source formatting of a selection as one undoable step, for the
// Document natives that format a selection or a range.
#pragma once

class CorvelDoc;
struct RunRange;

// Lays out the source of each part of `formatted` (each whole cell of a
// cell selection; locked regions left out) and then commits `selection`
// with the page's views held, as one edit; the page's updates are deferred
// meanwhile.
void ReformatScriptRange(CorvelDoc& page, const RunRange& selection, const RunRange& formatted);
