// The common end of every selection move: the selection is kept out of
// places the user may not put it (locked regions of a template's page, the
// inside of nested run trees, the script wrapper of converted active
// content) and mapped into the view again when it had to move.
#pragma once

#include "engine/model/positions/run_pos.h"

class CorvelDoc;
class CorvelView;
class ViewSelectionController;

// What the selection's upkeep takes from code beside it: the active-content
// converter, the list stepping of the keyboard code and the tables' header
// bars. Unset slots move nothing; the view erases its own header bars.
struct ViewSelectionServices {
  // Moves an end inside the wrapper of converted active content so that
  // the wrapper is one object; true when an end moved.
  bool (*adjustRangeAtActiveContent)(CorvelView* view, RunRange* range, int code) = nullptr;
  // The position is the start of a list that the caret steps into its
  // first item.
  bool (*isAtListStart)(RunPos* pos) = nullptr;
  // Erases the header bar the view shows over the table.
  void (*invalidateHeaderBar)(CorvelView* view, Run* table) = nullptr;
};
ViewSelectionServices& GetViewSelectionServices();

// The view's list ends after BODY, where nothing can be put: an end there
// (a click below the last line, Ctrl+End) takes BODY's inside end, the same
// place on the page. True when an end moved.
bool KeepInsideBody(CorvelDoc* doc, RunRange* range);

// An end inside a nested run tree goes onto the tree's host; moved forward
// (code 3) the range then collapses to its end, backward (4) to its start.
// Leaves the nested-walk mode off. True when an end moved.
bool CollapseOutOfNestedTree(RunRange* range, int code);

// code: how the selection moved (0 placed, 1 and 2 extended forward and
// backward by a key, 3 and 4 moved forward and backward, 5 and 6 into the
// next and previous cell, 7 dragged, 8 dragged over whole lines). 0 the
// selection stays, 1 it moved or grew, 2 it cannot be placed. Without
// redraw the re-mapping draws nothing: the caller draws the difference.
int ValidateViewSelection(ViewSelectionController& selection, CorvelView* view, int code, bool redraw);
