// The arithmetic of the editor's head and design splitter, apart from the
// window so that both axes share it: sizes handed out in order along one
// axis, and one pane moved inside a deferred-positioning batch.
#pragma once

#include "shell/controls/splitters/adaptable_splitter_wnd.h"

// Gives each track its current size out of `available`, leaving `gap`
// after every track but the last. A track other than the last whose ideal
// is below its minimum gets the ideal 0 in the table itself, so later
// layouts keep it closed until its owner sets it again. With two tracks and
// the second closed, the first takes everything.
void DistributePaneSizes(AdaptableSplitterWnd::Track* table, int count, int available, int gap);

// Adds a move of `window` to the batch, unless the window already sits
// there. Windows that draw a client edge, and nested splitters, are grown
// by their edge so that the edge lies outside the pane. Answers the batch
// (null when it was dropped).
HDWP PlaceChildWindow(HDWP batch, CWnd* window, int x, int y, int cx, int cy);
