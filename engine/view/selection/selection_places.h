// Places in the run tree that the keyboard motions treat apart: the start
// of a list, which the caret passes into the first item's content, and the
// table cell a place lies in.
#pragma once

#include "engine/model/positions/run_pos.h"

// Whether the position (blank text skipped) stands just inside a UL, OL,
// MENU or DIR before its first list item. When it does, the position is
// stepped into the items until it reaches content.
bool IsAtListStart(RunPos* position);

// The nearest TD, TH or CAPTION around the position; null outside cells.
Run* EnclosingCellRun(const RunPos& position);
