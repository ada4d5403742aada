// The selection as the Document natives see it: read from the page's views
// (the head view's, the editing view's, the frameset view's) or the
// behaviors panel's saved range, set through the editing view and the
// page's history, and the node a range selects.
#pragma once

class CView;
class CorvelDoc;
struct Run;
struct RunRange;

// An editing view whose selection is not yet placed in its layout lays out
// what is pending, so that commands act on the selection the user sees.
void CompleteViewSelection(CView* view);

// 1 with the range when one of the sources answers, else 0.
int GetScriptSelectionRange(CorvelDoc* page, RunRange& range);

// The range becomes the page's selection as an undoable selection step
// over editRange.
void RecordScriptSelection(CorvelDoc& page, const RunRange& editRange, const RunRange& selection);

// Inside the BODY the editing view takes the range (widened over locked
// objects at its ends when asked), and a range over a whole table is
// recorded as an undoable selection step; a range outside the BODY is
// recorded as one without asking the view.
void SetScriptSelection(CorvelDoc* page, RunRange range, bool scroll, bool widen);

// The element, text or directive the range selects; the HTML element when
// it selects none. With lockedObject a locked object starting at the
// range's start is taken whole.
Run* GetNodeForRange(CorvelDoc* page, RunRange range, bool lockedObject);

// The extents of the table the page's editing view has selected, as its
// table item reports them, when the script's selection is the view's own:
// 1. Else 0 with both -1; without an editing view 0 with the outputs
// untouched.
int GetSelectedTableExtent(CorvelDoc* page, int& first, int& second);
