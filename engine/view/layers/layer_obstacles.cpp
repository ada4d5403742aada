/*
 * Keeps a dragged or resized rectangle off a set of obstacles. A move is pushed along one axis and
 * then the other, in both orders, and the result with the smaller total shift is kept. A push
 * repeats single steps, where Blocks decides which obstacles matter on that axis and PushStep how
 * far to go. A resize trims its moving edges instead, also in both orders, and compares areas.
 * horizontalFirst_ and attempts_ carry state between the push methods, so they must be set before
 * a step runs.
 */
#include "engine/view/layers/layer_obstacles.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/drawing/normalize_rect.h"

namespace {

// A push sequence falls back to jumping past everything after this many.
constexpr int kMaxAlternativePushes = 20;
// A push that keeps backing off between two obstacles stops here.
constexpr int kMaxPushSteps = 64;

// Rectangles that merely share an edge do not meet: 0 to 10 and 10 to 20 are clear of each other.
// Pushes and trims rely on this, as they end exactly at an obstacle's edge.
bool ObstacleRectsMeet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool RectInside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

bool SameObstacleRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT ShiftedObstacle(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// One rectangle's span starts inside the other's and ends beyond it.
bool Staggered(int aStart, int aEnd, int bStart, int bEnd) {
  // Shared edges do not count: 0 to 10 and 5 to 15 are staggered, 0 to 10 and 5 to 10 are not.
  return (aStart > bStart && aStart < bEnd && aEnd > bEnd) || (bStart > aStart && bStart < aEnd && bEnd > aEnd);
}

// Widened before multiplying, so that large rectangles do not overflow an int.
long long Area(const RECT& r) {
  return static_cast<long long>(r.right - r.left) * static_cast<long long>(r.bottom - r.top);
}

}  // namespace

// Binary search over the half-open range from low to high; it answers Count() when every edge is
// smaller, so the result may not be a valid index.
int SortedRectArray::LowerBound(int edge) const {
  int low = 0, high = Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (EdgeOf(rects_[static_cast<size_t>(mid)]) < edge)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

void SortedRectArray::Add(const RECT& r) {
  // The new rectangle goes ahead of those with the same edge. An equal one further along that
  // group is not noticed, so the left and top arrays can differ in length and an index into one
  // says nothing about the other.
  const int at = LowerBound(EdgeOf(r));
  if (at < Count() && SameObstacleRect(rects_[static_cast<size_t>(at)], r)) return;
  if (at > 0 && SameObstacleRect(rects_[static_cast<size_t>(at - 1)], r)) return;
  rects_.insert(rects_.begin() + at, r);
}

void LayerObstacles::Clear() {
  byLeft_.Clear();
  byTop_.Clear();
  // The container goes too, so it has to be set again after clearing.
  container = RECT{0, 0, 0, 0};
}

void LayerObstacles::Add(const RECT& r) {
  byLeft_.Add(r);
  byTop_.Add(r);
}

bool LayerObstacles::Overlaps(RECT given, bool strict) const {
  // The test needs ordered edges, so a rectangle with swapped sides is put right first.
  const RECT r = NormalizeRect(given);
  // Obstacles starting at or right of the right edge cannot meet it.
  const int end = byLeft_.LowerBound(r.right);
  for (int i = 0; i < end; ++i) {
    const RECT& o = byLeft_[i];
    if (!ObstacleRectsMeet(r, o)) continue;
    if (!strict && RectInside(o, r)) continue;
    return true;
  }
  return false;
}

bool LayerObstacles::Blocks(const RECT& r, const RECT& o, bool horizontal) const {
  if (!ObstacleRectsMeet(r, o)) return false;
  // The axis of the move and the axis across it.
  const int rNear = horizontal ? r.left : r.top, rFar = horizontal ? r.right : r.bottom;
  const int oNear = horizontal ? o.left : o.top, oFar = horizontal ? o.right : o.bottom;
  const int rCrossNear = horizontal ? r.top : r.left, rCrossFar = horizontal ? r.bottom : r.right;
  const int oCrossNear = horizontal ? o.top : o.left, oCrossFar = horizontal ? o.bottom : o.right;
  // True during the first push of the current order. An obstacle that lines up with the rectangle
  // at one end of this axis and is staggered across it is left to the second push.
  if (horizontal == horizontalFirst_ && (oNear == rNear || oFar == rFar) &&
      Staggered(rCrossNear, rCrossFar, oCrossNear, oCrossFar))
    return false;
  const bool startsBefore = oNear < rNear && rFar >= oFar;
  const bool startsWithin = oNear >= rNear && rFar < oFar;
  const bool coversNear = std::max(rCrossNear, oCrossNear) <= oCrossNear;
  const bool coversFar = std::min(rCrossFar, oCrossFar) >= oCrossFar;
  // When one span holds the other along the move, the obstacle blocks if it sticks out across on
  // both sides or on neither. Say the rectangle is 0 to 100 along and 0 to 50 across: an obstacle
  // at 20 to 80 and 30 to 70 sticks out on one side and is left to the other axis.
  return startsBefore || startsWithin || coversNear == coversFar;
}

// Obstacles that meet the rectangle give nonzero offsets, so an answer of 0 means nothing blocks.
// The answer can point against d when backing off is shorter.
int LayerObstacles::PushStep(const RECT& r, Direction d) {
  const bool horizontal = d == kLeft || d == kRight;
  const SortedRectArray& order = horizontal ? byLeft_ : byTop_;
  const bool ascending = d == kRight || d == kDown;
  RECT moving = r;
  int sum = 0;
  int alternative = 0;
  bool jumped = false;
  for (int k = 0; k < order.Count(); ++k) {
    // Walks the obstacles in the direction of travel, so one pass can jump a whole chain of them.
    const RECT& o = order[ascending ? k : order.Count() - 1 - k];
    if (!Blocks(moving, o, horizontal)) continue;
    int pass = 0, back = 0;
    switch (d) {
      case kRight: pass = o.right - moving.left, back = o.left - moving.right; break;
      case kLeft: pass = o.left - moving.right, back = o.right - moving.left; break;
      case kDown: pass = o.bottom - moving.top, back = o.top - moving.bottom; break;
      case kUp: pass = o.top - moving.bottom, back = o.bottom - moving.top; break;
    }
    if (!jumped) {
      // Moving right from 40 to 60 against an obstacle at 50 to 90, pass is 50 and back is -10, so
      // the step backs off by 10. A tie backs off only when going right or down.
      const bool backShorter = std::abs(back) < std::abs(pass) || (std::abs(back) == std::abs(pass) && ascending);
      if (backShorter) return back;
      alternative = back;
      const int rCrossNear = horizontal ? moving.top : moving.left,
                rCrossFar = horizontal ? moving.bottom : moving.right;
      const int oCrossNear = horizontal ? o.top : o.left, oCrossFar = horizontal ? o.bottom : o.right;
      const bool staggeredAcross = (rCrossFar >= oCrossFar) != (oCrossNear >= rCrossNear);
      const int rNear = horizontal ? moving.left : moving.top, rFar = horizontal ? moving.right : moving.bottom;
      const int oNear = horizontal ? o.left : o.top, oFar = horizontal ? o.right : o.bottom;
      // Offers a smaller step back that lines up one pair of edges, after which Blocks can leave
      // the obstacle to the second push. Going right at 50 to 70 against 40 to 62, min(10, 8)
      // gives -8, and the rectangle ends at 42 to 62 with the far edges level.
      if (horizontal == horizontalFirst_ && staggeredAcross && oNear < rNear) {
        const int smaller = std::min(rNear - oNear, std::abs(rFar - oFar));
        alternative = ascending ? -smaller : smaller;
      }
    }
    jumped = true;
    sum += pass;
    // Later obstacles are tested from the shifted place, since a jump can land on the next one.
    moving = horizontal ? ShiftedObstacle(moving, pass, 0) : ShiftedObstacle(moving, 0, pass);
  }
  if (!jumped) return 0;
  // The step back from the first obstacle competes with the full jump over the chain. Once the
  // attempts are used up the full jump is taken, which keeps a push from swinging between two
  // obstacles.
  const bool takeAlternative =
      alternative != 0 && std::abs(alternative) < std::abs(sum) && attempts_ < kMaxAlternativePushes;
  ++attempts_;
  return takeAlternative ? alternative : sum;
}

void LayerObstacles::Push(RECT* r, Direction d) {
  attempts_ = 0;
  const bool horizontal = d == kLeft || d == kRight;
  for (int step = 0; step < kMaxPushSteps; ++step) {
    const int offset = PushStep(*r, d);
    if (offset == 0) return;
    *r = horizontal ? ShiftedObstacle(*r, offset, 0) : ShiftedObstacle(*r, 0, offset);
  }
}

RECT LayerObstacles::PushCandidate(const RECT& moved, bool horizontalFirst, bool right, bool up) {
  // Must be set before the pushes, because Blocks and PushStep compare it with their axis to tell
  // the first push from the second.
  horizontalFirst_ = horizontalFirst;
  RECT r = moved;
  const Direction across = right ? kRight : kLeft;
  const Direction along = up ? kUp : kDown;
  Push(&r, horizontalFirst ? across : along);
  Push(&r, horizontalFirst ? along : across);
  return r;
}

void LayerObstacles::ResolveMove(POINT oldPoint, POINT* newPoint, const RECT& rectAtOld) {
  if (Empty()) return;
  const RECT moved = ShiftedObstacle(rectAtOld, newPoint->x - oldPoint.x, newPoint->y - oldPoint.y);
  if (!Overlaps(moved, true)) return;
  // A drag without movement on an axis is pushed right or down.
  const bool right = newPoint->x >= oldPoint.x;
  const bool up = newPoint->y < oldPoint.y;
  const RECT h = PushCandidate(moved, true, right, up);
  const RECT v = PushCandidate(moved, false, right, up);
  const auto displacement = [&](const RECT& c) { return std::abs(c.left - moved.left) + std::abs(c.top - moved.top); };
  // Distances are the horizontal and vertical shifts added together; on a tie the vertical-first
  // result is used.
  const RECT& winner = displacement(h) < displacement(v) ? h : v;
  newPoint->x += winner.left - moved.left;
  newPoint->y += winner.top - moved.top;
}

RECT LayerObstacles::ClipCandidate(const RECT& rect, const RECT& resized, const RECT& deltas, bool horizontalFirst,
                                   bool enclose, bool touchAllowed) const {
  enum Edge { kLeftEdge, kRightEdge, kTopEdge, kBottomEdge };
  static constexpr Edge kHorizontalFirst[4] = {kLeftEdge, kRightEdge, kTopEdge, kBottomEdge};
  static constexpr Edge kVerticalFirst[4] = {kTopEdge, kBottomEdge, kLeftEdge, kRightEdge};
  RECT c = resized;
  for (const Edge edge : horizontalFirst ? kHorizontalFirst : kVerticalFirst) {
    const int delta = edge == kLeftEdge    ? deltas.left
                      : edge == kRightEdge ? deltas.right
                      : edge == kTopEdge   ? deltas.top
                                           : deltas.bottom;
    // An edge that did not move is not trimmed. Edges later in the order see the rectangle as
    // already trimmed, which is why the two orders can differ.
    if (delta == 0) continue;
    for (int i = 0; i < byLeft_.Count(); ++i) {
      const RECT& o = byLeft_[i];
      if (!ObstacleRectsMeet(c, o) || (touchAllowed && RectInside(o, c))) continue;
      switch (edge) {
        case kLeftEdge:
          // Skips obstacles that do not start left of the original rectangle and, with enclose,
          // those the edge has already passed in full. The other edges mirror this.
          if (o.left >= rect.left || (enclose && c.left <= o.left)) break;
          // Trims inward and keeps one pixel of width. With the left edge dragged from 100 to 50
          // and an obstacle at 30 to 70, it stops at 70.
          c.left = std::max(c.left, std::min<LONG>(o.right, c.right - 1));
          break;
        case kRightEdge:
          if (o.right <= rect.right || (enclose && c.right >= o.right)) break;
          c.right = std::min(c.right, std::max<LONG>(o.left, c.left + 1));
          break;
        case kTopEdge:
          if (o.top >= rect.top || (enclose && c.top <= o.top)) break;
          c.top = std::max(c.top, std::min<LONG>(o.bottom, c.bottom - 1));
          break;
        case kBottomEdge:
          if (o.bottom <= rect.bottom || (enclose && c.bottom >= o.bottom)) break;
          c.bottom = std::min(c.bottom, std::max<LONG>(o.top, c.top + 1));
          break;
      }
    }
  }
  return c;
}

int LayerObstacles::ResolveResize(RECT* deltas, const RECT& rect, bool touchAllowed) {
  if (container.right > container.left && container.bottom > container.top) {
    // Caps outward growth at the container: from 100 with the container at 80, a delta of 50
    // becomes 20. This holds even when there are no obstacles.
    deltas->left = std::min<LONG>(deltas->left, rect.left - container.left);
    deltas->top = std::min<LONG>(deltas->top, rect.top - container.top);
    deltas->right = std::min<LONG>(deltas->right, container.right - rect.right);
    deltas->bottom = std::min<LONG>(deltas->bottom, container.bottom - rect.bottom);
  }
  if (Empty()) return 1;
  RECT resized{rect.left - deltas->left, rect.top - deltas->top, rect.right + deltas->right,
               rect.bottom + deltas->bottom};
  resized.right = std::max<LONG>(resized.right, resized.left + 1);
  resized.bottom = std::max<LONG>(resized.bottom, resized.top + 1);
  const bool strict = !touchAllowed;
  if (!Overlaps(resized, strict)) return 1;
  const auto clip = [&](bool horizontalFirst) {
    RECT c = ClipCandidate(rect, resized, *deltas, horizontalFirst, touchAllowed, touchAllowed);
    // The first try lets an edge swallow whole obstacles. If something is still partly covered,
    // the second trims at those obstacles as well.
    if (touchAllowed && Overlaps(c, false)) c = ClipCandidate(rect, resized, *deltas, horizontalFirst, false, true);
    return c;
  };
  const RECT h = clip(true);
  const RECT v = clip(false);
  int clear = 1;
  RECT winner = v;
  // The vertical-first result stands unless it still overlaps or has less area; equal areas keep
  // it. The answer describes the chosen rectangle.
  if (Overlaps(v, strict) || Area(v) < Area(h)) {
    winner = h;
    clear = Overlaps(h, strict) ? 0 : 1;
  }
  // Turned back into outward distances from the original: left edges of 100 and 70 give 30.
  deltas->left = rect.left - winner.left;
  deltas->top = rect.top - winner.top;
  deltas->right = winner.right - rect.right;
  deltas->bottom = winner.bottom - rect.bottom;
  return clear;
}
