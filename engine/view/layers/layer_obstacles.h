// The rectangles a dragged layer must keep clear of: the other layers, or
// the cells of a layout table and the page outside it, held in two arrays
// sorted by left and by top edge. A move is pushed clear along each axis,
// trying horizontal-first and vertical-first and keeping the shorter way;
// a resize clips its moving edges at the first obstacle they meet.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

// Rectangles ordered by one edge; an equal rectangle at the insertion
// place or just before it is not inserted twice.
class SortedRectArray {
 public:
  explicit SortedRectArray(bool byTop) : byTop_(byTop) {}
  void Add(const RECT& r);
  void Clear() { rects_.clear(); }
  bool Empty() const { return rects_.empty(); }
  int Count() const { return static_cast<int>(rects_.size()); }
  const RECT& operator[](int i) const { return rects_[static_cast<size_t>(i)]; }
  // The first element whose edge is not smaller than edge.
  int LowerBound(int edge) const;

 private:
  int EdgeOf(const RECT& r) const { return byTop_ ? r.top : r.left; }
  bool byTop_;
  std::vector<RECT> rects_;
};

class LayerObstacles {
 public:
  LayerObstacles() : byLeft_(false), byTop_(true) {}

  void Clear();
  void Add(const RECT& r);
  bool Empty() const { return byLeft_.Empty() || byTop_.Empty(); }
  int Count() const { return byLeft_.Count(); }
  // Empty when no container limits a resize.
  RECT container{0, 0, 0, 0};

  // Not strict: an obstacle wholly inside the rectangle does not count.
  bool Overlaps(RECT r, bool strict) const;
  // Moves newPoint so that the rectangle (placed at oldPoint) overlaps
  // nothing, by the shorter of the two push orders.
  void ResolveMove(POINT oldPoint, POINT* newPoint, const RECT& rectAtOld);
  // deltas {left, top, right, bottom}, positive outward; 1 when the result
  // is clear of obstacles.
  int ResolveResize(RECT* deltas, const RECT& rect, bool touchAllowed);

 private:
  enum Direction { kLeft = 0, kRight = 1, kDown = 2, kUp = 3 };
  bool Blocks(const RECT& r, const RECT& o, bool horizontal) const;
  // One push step: the offset along the direction's axis.
  int PushStep(const RECT& r, Direction d);
  // Pushes until nothing blocks; the rectangle moves.
  void Push(RECT* r, Direction d);
  RECT PushCandidate(const RECT& moved, bool horizontalFirst, bool right, bool up);
  RECT ClipCandidate(const RECT& rect, const RECT& resized, const RECT& deltas, bool horizontalFirst, bool enclose,
                     bool touchAllowed) const;

  SortedRectArray byLeft_;
  SortedRectArray byTop_;
  bool horizontalFirst_ = true;
  int attempts_ = 0;
};
