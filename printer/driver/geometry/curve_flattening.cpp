/*
 * Splits curves at their middle, recursively, and hands the pieces to a CurveReceiver in order
 * from start to end. A piece is announced without its start, so the receiver must already know
 * where the curve begins. The last end handed over is the curve's own, unaltered; rounding is left
 * to the receiver. Cubics become quadratic pieces where one fits and the receiver takes them, and
 * lines otherwise.
 */
#include "printer/driver/geometry/curve_flattening.h"

namespace {

// Halving past this depth gains nothing on doubles; it bounds the work
// that infinite or huge coordinates could ask for.
constexpr int kMaxDepth = 64;
constexpr double kNear = 2;            // squared distance of points taken as one
constexpr double kQuadraticError = 9;  // squared distance a quadratic may stray

double Squared(PathPoint a, PathPoint b) { return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y); }
PathPoint Mid(PathPoint a, PathPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

void Quadratic(PathPoint p0, PathPoint p1, PathPoint p2, const CurveReceiver& receiver, int depth) {
  if (depth < kMaxDepth && Squared(p0, p1) > kNear && Squared(p1, p2) > kNear) {
    const PathPoint a = Mid(p0, p1);
    const PathPoint b = Mid(p1, p2);
    const PathPoint middle = Mid(a, b);
    Quadratic(p0, a, middle, receiver, depth + 1);
    Quadratic(middle, b, p2, receiver, depth + 1);
    return;
  }
  receiver.line(p2);
}

enum class CubicStep { kEmit, kQuadratic, kSplit };

// The quadratic through p0 and p3 that stands in for the cubic, when one
// can; control receives its control point.
CubicStep ApproximatingQuadratic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, PathPoint& control) {
  if (Squared(p2, p3) <= kNear) {
    control = p1;
  } else if (Squared(p0, p1) <= kNear) {
    control = p2;
  } else if (Squared(p1, p2) <= kNear) {
    control = Mid(p1, p2);
  } else {
    // t places the crossing of the lines p0 p1 and p2 p3 along p0 p1. For (0,0), (20,40), (40,40),
    // (60,0) it is -2400 / -1600 = 1.5, which gives the control point (30,60).
    const double numerator = (p3.x - p2.x) * (p0.y - p2.y) - (p3.y - p2.y) * (p0.x - p2.x);
    const double denominator = (p3.y - p2.y) * (p1.x - p0.x) - (p3.x - p2.x) * (p1.y - p0.y);
    // The end tangents are parallel. With p0 on the line p2 p3 all four points are in line and one
    // line is emitted; otherwise the halves are tried.
    if (denominator == 0) return numerator == 0 ? CubicStep::kEmit : CubicStep::kSplit;
    const double t = numerator / denominator;
    // A crossing behind p0 would make the quadratic set off in the opposite direction.
    if (t < 0) return CubicStep::kSplit;
    control = {p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y)};
  }
  // The two curves are compared only at parameter 1/2, where up to 3 units apart is accepted.
  const PathPoint quadraticMid{(p0.x + 2 * control.x + p3.x) / 4, (p0.y + 2 * control.y + p3.y) / 4};
  const PathPoint cubicMid{(p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8, (p0.y + 3 * p1.y + 3 * p2.y + p3.y) / 8};
  return Squared(quadraticMid, cubicMid) <= kQuadraticError ? CubicStep::kQuadratic : CubicStep::kSplit;
}

void Cubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, const CurveReceiver& receiver, int depth) {
  // The control points count too: a loop that returns to its start has p3 at p0 but must not
  // shrink to a single line.
  if (depth >= kMaxDepth || (Squared(p0, p1) <= kNear && Squared(p0, p2) <= kNear && Squared(p0, p3) <= kNear)) {
    receiver.line(p3);
    return;
  }
  PathPoint control{};
  const CubicStep step = ApproximatingQuadratic(p0, p1, p2, p3, control);
  if (step == CubicStep::kEmit) {
    receiver.line(p3);
    return;
  }
  if (step == CubicStep::kQuadratic && receiver.quadratic) {
    receiver.quadratic(control, p3);
    return;
  }
  const PathPoint a = Mid(p0, p1);
  const PathPoint b = Mid(p1, p2);
  const PathPoint c = Mid(p2, p3);
  const PathPoint ab = Mid(a, b);
  const PathPoint bc = Mid(b, c);
  const PathPoint middle = Mid(ab, bc);
  Cubic(p0, a, ab, middle, receiver, depth + 1);
  Cubic(middle, bc, c, p3, receiver, depth + 1);
}

}  // namespace

void FlattenQuadratic(PathPoint p0, PathPoint p1, PathPoint p2, const CurveReceiver& receiver) {
  Quadratic(p0, p1, p2, receiver, 0);
}

void FlattenCubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, const CurveReceiver& receiver) {
  Cubic(p0, p1, p2, p3, receiver, 0);
}
