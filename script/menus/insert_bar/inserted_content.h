// What follows putting an object into the page: whether what went in is
// only an invisible marker (so the view's selection is set again), where
// the caret belongs inside it, and where in a layout-mode table an object
// goes when the whole table is selected.
#pragma once

#include "engine/model/positions/run_pos.h"

class CorvelDoc;

// Display flags that show the markers of otherwise invisible content.
inline constexpr int kShowFormMarkers = 0x100;
inline constexpr int kShowServerMarkupMarkers = 0x800000;

// Over the inserted range: when it is one marker that the view flags hide,
// the active design view's selection is read, collapsed and set again. The
// position becomes the start inside the first FORM, else the place before
// the last BR or non-breaking space. True when a position was found.
bool CheckInsertedContentVisibility(CorvelDoc* document, const RunRange& range, RunPos* position, int viewFlags);

// In layout mode, a selection of one whole table becomes the caret at the
// end of the cell whose whole content it first selects, else at the end of
// the last layout cell; the selection is then collapsed to its end.
void AdjustSelectionForInsertion(CorvelDoc* document, bool layoutMode, RunRange& selection);
