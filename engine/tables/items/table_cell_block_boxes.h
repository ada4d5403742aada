// The boxes plain block elements open in a table cell laid out at width 0,
// as far as their widths go: a box starts as wide as the one around it
// left it room for, and grows to a word that does not fit it, with the blank
// after the word, and the boxes around it with it.
#pragma once

#include <optional>
#include <vector>

#include "engine/layout/styles/box_metrics.h"

struct Run;
class ViewBlockList;
class ViewStyleResolver;

// The box of a plain block element (a paragraph, a division, a heading, a
// quotation, a definition list and its parts) that sits where its content
// starts; empty where the layout must settle it (a declared width,
// percentages, negative or automatic sides, an indent, lines aligned right
// or justified, floats, layers, a cleared float...). lines answers the
// alignment of lines.
std::optional<BoxMetrics> PlainBlockBox(Run* run, Run* cell, ViewStyleResolver* resolver, ViewBlockList* lines);

class BlockBoxWidths {
 public:
  bool InBox() const { return !boxes_.empty(); }
  void Open(const BoxMetrics& box);
  void Close() { boxes_.pop_back(); }
  // A word, or piece of one, on a line of its own in the innermost box;
  // true when it fits the line, which then has room after it.
  bool PlaceWord(int width, int blank);
  // A line break after a word that fit its line stands a pixel wide after
  // the word and as much of the blank after it as the line holds: where
  // that passes the line's end, the box grows by the pixel. After a word
  // that did not fit, the break makes a line of its own.
  void PlaceBreakAfter(int width, int blank);
  // An unwrapped line, which holds the blank that ends it; true when the
  // line fits the box.
  bool PlaceLine(int width, int blank);
  // How far the cell's content reaches.
  int Reach() const { return reach_; }

 private:
  struct Box {
    int left = 0;
    int right = 0;
    // As wide as the box was opened: the room its children are opened in.
    int openWidth = 0;
    BoxMetrics sides;
  };

  // Where the innermost box's lines start and end.
  int LineLeft() const;
  int LineRight() const;
  void GrowLineTo(int right);
  void Grow(size_t index, int right);

  std::vector<Box> boxes_;
  int reach_ = 0;
};
