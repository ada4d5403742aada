// The state of laying out one block: where the lines go, which box is open,
// where the layout must stop and the status code the last item reported.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/windef.h"

class CDC32;
class ViewBlock;
class ViewBlockList;
class ViewItemBox;

// Item status codes.
inline constexpr int kLayoutFits = 3;
inline constexpr int kLayoutFloatLeft = 8;
inline constexpr int kLayoutFloatRight = 9;
inline constexpr int kLayoutNoFit = 10;

struct BlockLayoutContext {
  ViewBlockList* list = nullptr;
  ViewBlock* block = nullptr;
  CDC32* dc = nullptr;
  ViewItemBox* currentBox = nullptr;
  RunPos endPos;            // the layout stops here (the resync point or the list end)
  RECT lineRect{0, 0, 0, 0};
  int lineIndex = 0;
  int firstItemOnLine = -1;
  int lastItemOnLine = -1;
  int slack = 0;            // free width of the current line
  int justifyOffset = 0;    // accumulated by justified lines
  int spaceState = 0;
  int status = kLayoutFits;
};
