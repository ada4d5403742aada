// The arithmetic of CSS boxes that does not depend on the tree: both box
// models, margin collapsing and where the pieces of double, dotted and dashed
// borders go.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/system/windef.h"

// The outer extent of a box side to side (or top to bottom) with a declared
// size: in standards mode the size is the content's, and padding and borders
// add to it; in the legacy model it covers them.
int BorderBoxExtent(int declared, int borderA, int borderB, int paddingA, int paddingB, int legacyBoxModel);

// Adjoining margins collapse to the largest positive plus the most negative.
int CollapseMargins(std::initializer_list<int> margins);
int CollapseMargins(const std::vector<int>& margins);

// A double border: an outer and an inner band with a gap; widths of 2 or less
// are one band (outer).
struct DoubleBorderBands {
  int outer;
  int gap;
  int inner;
};
DoubleBorderBands SplitDoubleBorder(int width);

// The dots of a dotted side of thickness t > 1 along the band (the side's
// strip); horizontal for the top and bottom sides. Dots are t + 1 pixels
// square, round when DottedDotsAreRound.
std::vector<RECT> DottedSideDots(const RECT& band, bool horizontal, int t);
inline bool DottedDotsAreRound(int t) { return t + 1 > 3; }
// The dashes of a dashed side of thickness t > 1.
std::vector<RECT> DashedSideDashes(const RECT& band, bool horizontal, int t);
