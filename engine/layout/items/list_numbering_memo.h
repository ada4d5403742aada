// Where the numbering of a list's items last stood: the count and the list
// nesting just before an item. The item's next sibling item counts on from
// there instead of from its list's start, which keeps laying out a long list
// linear. It holds while the tree is as it was: the block list that owns it
// forgets it whenever it is told of a change.
#pragma once

#include "engine/model/runs/run.h"

struct ListNumberingMemo {
  RunUniqueKey list;
  RunUniqueKey item;
  int number = 0;
  int depth = 0;

  void Clear() { *this = ListNumberingMemo(); }
};
