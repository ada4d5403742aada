/*
 * Finds how two segments meet by solving for the point their lines share. SegmentIntersection
 * first rejects segments whose x or y ranges are apart, then checks the share along each segment
 * without dividing, and leaves parallel segments on one line to CollinearMeeting.
 */
#include "printer/driver/geometry/polygon.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether a numerator lies between 0 and the denominator, on the
// denominator's side of 0.
bool WithinDenominator(double numerator, double denominator) {
  return denominator > 0 ? numerator >= 0 && numerator <= denominator : numerator <= 0 && numerator >= denominator;
}

bool RangesOverlap(double a1, double a2, double b1, double b2) {
  return std::max(a1, a2) >= std::min(b1, b2) && std::max(b1, b2) >= std::min(a1, a2);
}

// Collinear segments overlap when they share more than a point along the
// line's longer axis.
SegmentMeeting CollinearMeeting(PathPoint p1, PathPoint p2, PathPoint p3, PathPoint p4) {
  // On a vertical line the x ranges are single values and would hide an overlap.
  const bool alongX =
      std::fabs(p2.x - p1.x) + std::fabs(p4.x - p3.x) >= std::fabs(p2.y - p1.y) + std::fabs(p4.y - p3.y);
  const double a1 = alongX ? p1.x : p1.y;
  const double a2 = alongX ? p2.x : p2.y;
  const double b1 = alongX ? p3.x : p3.y;
  const double b2 = alongX ? p4.x : p4.y;
  const double low = std::max(std::min(a1, a2), std::min(b1, b2));
  const double high = std::min(std::max(a1, a2), std::max(b1, b2));
  // Stretches 0 to 10 and 5 to 20 share 5 to 10 and overlap; 0 to 10 and 10 to 20 share only the
  // point 10.
  return high > low ? kSegmentsOverlap : kSegmentsInLine;
}

}  // namespace

SegmentMeeting SegmentIntersection(PathPoint p1, PathPoint p2, PathPoint p3, PathPoint p4, PathPoint* at) {
  if (!RangesOverlap(p1.x, p2.x, p3.x, p4.x) || !RangesOverlap(p1.y, p2.y, p3.y, p4.y)) return kSegmentsApart;
  const PathPoint a{p2.x - p1.x, p2.y - p1.y};
  const PathPoint b{p3.x - p4.x, p3.y - p4.y};
  const PathPoint c{p1.x - p3.x, p1.y - p3.y};
  // first / denominator is the share along p1 p2, second / denominator the share along p3 p4. For
  // (0,0) (10,10) against (0,10) (10,0) both are -100 / -200, so the point is (5,5).
  const double denominator = b.x * a.y - a.x * b.y;
  const double first = b.y * c.x - b.x * c.y;
  const double second = a.x * c.y - a.y * c.x;
  if (denominator == 0) {
    if (first != 0 || second != 0) return kSegmentsApart;
    return CollinearMeeting(p1, p2, p3, p4);
  }
  if (!WithinDenominator(first, denominator) || !WithinDenominator(second, denominator)) return kSegmentsApart;
  if (at) *at = {p1.x + a.x * (first / denominator), p1.y + a.y * (first / denominator)};
  return kSegmentsMeet;
}
