// Where a laid-out page may be cut across without cutting through a line:
// the stretches from top to bottom that its lines take, those of the lists
// nested in its tables and boxes among them. A container's own stretch is
// not one: it may be cut between the lines it holds.
#pragma once

#include <vector>

class ViewBlockList;

struct LineSpan {
  int top = 0;  // view coordinates
  int bottom = 0;
};

std::vector<LineSpan> CollectLineSpans(ViewBlockList& list);
