// The selection of a page's editing view as the key and formatting natives
// hand it to the page's commands.
#pragma once

class CView;
struct RunRange;

// The view's run range and whether both its ends are placed in the view's
// layout; false without a range.
bool GetViewSelectionRange(CView* view, RunRange& range, bool& complete);
