// The state of laying out one block: where the lines go, which box is open,
// the floats beside the lines, where the layout must stop and the status
// code the last item reported.
#pragma once

#include <vector>

#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/runs_within.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/model/positions/run_pos.h"
#include "platform/base/system/windef.h"

class CDC32;
class ViewBlock;
class ViewBlockList;
class ViewItemBox;
class ViewStyleResolver;

// Item status codes.
inline constexpr int kLayoutEndNow = 0;
inline constexpr int kLayoutLineEnd = 1;
inline constexpr int kLayoutWrapped = 2;
inline constexpr int kLayoutFits = 3;
inline constexpr int kLayoutBeforeObject = 4;
inline constexpr int kLayoutBeforeBlock = 5;
inline constexpr int kLayoutAfterBreak = 6;
inline constexpr int kLayoutFloatLeft = 8;
inline constexpr int kLayoutFloatRight = 9;
inline constexpr int kLayoutNoFit = 10;
inline constexpr int kLayoutOutsideMarker = 11;
inline constexpr int kLayoutGrew = 12;
inline constexpr int kLayoutHardBreak = 13;

// A floating item named by its place; its own rectangle says where it is.
struct FloatRef {
  ViewBlockList* list = nullptr;
  int block = 0;
  int item = 0;
  int placed = 0;
  int cssFloat = 0;
};

// The text style a text item of the block ended in, with its metrics and
// its measuring: the next item mostly starts in it and need not resolve,
// select or compare it again.
struct TextStyleCarry {
  Run* holder = nullptr;  // the element the style is of; null while none
  ViewTextStyle style;
  StyledMetrics metrics;
  StyledMeasure measure;  // of style
};

struct BlockLayoutContext {
  ViewBlockList* list = nullptr;
  ViewBlock* block = nullptr;
  CDC32* dc = nullptr;
  ViewStyleResolver* resolver = nullptr;
  Run* startRun = nullptr;  // the run of the list's start
  ViewItemBox* currentBox = nullptr;
  RunPos endPos;  // the layout stops here (the resync point or the list end)
  int prevBlock = -1;
  int blockIndex = 0;
  int itemIndex = -1;  // the block's last item
  RECT lineRect{0, 0, 0, 0};
  int lineIndex = 0;  // line counter of the block (-1 before the first)
  int firstItemOnLine = -1;
  int lastItemOnLine = -1;
  int availWidth = 1;
  int itemScratch = 0;
  int itemFlag = 0;
  int lineHasFlow = 0;
  int lineAlign = 0;      // 0 unset, 1 left, 2 right, 3 center, 4 justify
  int slack = 0;          // free width of the current line
  int justifyOffset = 0;  // accumulated by justified lines
  int justifyCount = 0;   // word gaps of the line
  int lineJustified = 0;  // the line's gaps share its slack
  int lineEmpty = 1;
  int markerPlaced = 0;
  int outsideMarker = 0;
  int newBox = 0;
  int lineMarginDrop = 0;  // how far the bottom margins above moved the line down
  int spaceState = 0;
  int status = kLayoutFits;
  int stop = 0;  // end the block after this line
  int tableCount = 0;
  Run* clearAfter = nullptr;
  int renderFlags = 0;  // the view's render flags
  std::vector<FloatRef> floats;
  TextStyleCarry textStyle;
  // The walk that stretched the last item over what makes no items, and
  // where it stopped: the next line's walk starts where it did.
  CreatorScanState sewUpWalk;
  // The last parent whose ancestors were looked through for an object
  // element, and whether one was there: the items of a line mostly share it.
  Run* objectCheckParent = nullptr;
  bool objectCheckInside = false;
  // That parent's own parent, and whether an object element is at or above
  // it: a paragraph after a paragraph needs one step up, not the whole walk.
  Run* objectCheckGrandparent = nullptr;
  bool objectCheckAbove = false;
  // Which box runs the items' elements lie in, as the box after each item
  // is found.
  RunsWithin boxRuns;
};
