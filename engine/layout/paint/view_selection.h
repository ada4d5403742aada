// What the block drawing needs of the view's selection: where it starts and
// ends in the laid-out view, the caret rectangles that split the items at
// either end, and whether it is to be shown at all.
#pragma once

#include "engine/layout/items/view_item_cursor.h"
#include "platform/base/system/windef.h"

struct Run;

struct ViewSelection {
  ViewItemCursor start;
  ViewItemCursor end;
  // The x positions of these split the partly selected items at the ends.
  RECT startCaret{0, 0, 0, 0};
  RECT endCaret{0, 0, 0, 0};
  int startSet = 0;
  int endSet = 0;
  int highlight = 1;
  int suppress = 0;
  int drawn = 0;  // set once a highlight was drawn
  // The item of a selected object (an image, a table...); shown as such.
  // The view's selection finds it from its range instead.
  ViewItem* objectItem = nullptr;
  int objectSelection = 0;  // the selection is one run selected as an object
  // The run the selection's start lies on in the run tree.
  Run* anchorRun = nullptr;

  virtual ViewItem* GetSelectedObjectItem() const { return objectItem; }
};
