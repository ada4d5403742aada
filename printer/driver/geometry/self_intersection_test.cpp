/*
 * Checks the crossing and fill-rule answers on small outlines, then the segment test and the curve
 * flattening they are built on. Table rows carry a name or an index that is printed when the row
 * fails. The helpers leave their polygons open, since flattening adds the closing edge.
 */
#include "printer/driver/geometry/self_intersection.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "printer/driver/geometry/curve_flattening.h"

namespace {

VectorPath Polygon(std::initializer_list<PathPoint> points) {
  VectorPath path;
  bool first = true;
  for (PathPoint p : points) {
    if (first)
      path.moveto(p.x, p.y);
    else
      path.lineto(p.x, p.y);
    first = false;
  }
  return path;
}

TEST(SelfIntersection, TellsOutlinesThatCrossThemselves) {
  VectorPath loneMove = Polygon({{0, 0}, {10, 0}, {5, 8}});
  // Flattens to a polygon of one point, which counts as crossing although the triangle alone does
  // not.
  loneMove.moveto(20, 20);
  VectorPath twoApart = Polygon({{0, 0}, {10, 0}, {5, 8}});
  twoApart.moveto(20, 20);
  twoApart.lineto(30, 20);
  twoApart.lineto(25, 28);
  VectorPath twoCrossing = Polygon({{0, 0}, {10, 0}, {5, 8}});
  twoCrossing.moveto(5, -5);
  // This edge cuts the base of the first triangle at x = 5.5.
  twoCrossing.lineto(6, 5);
  twoCrossing.lineto(2, 5);
  VectorPath circle;
  // Joins cubics and quadratics into a rounded outline that ends where it began; neither the joins
  // nor the steps between whole coordinates may pass for a crossing.
  circle.moveto(0, -50);
  circle.curveto(28, -50, 50, -28, 50, 0);
  circle.quadto(50, 50, 0, 50);
  circle.curveto(-28, 50, -50, 28, -50, 0);
  circle.quadto(-50, -50, 0, -50);
  VectorPath figureEight;
  figureEight.moveto(0, 0);
  figureEight.curveto(100, 100, 100, -100, 0, 0);
  figureEight.curveto(-100, 100, -100, -100, 0, 0);
  VectorPath loop;
  loop.moveto(0, 0);
  // The control points pull to opposite sides, so the curve sets off to the right, swings over to
  // the left and crosses its own beginning near (5,5).
  loop.curveto(100, 100, -100, 100, 10, 0);
  // The diagonals of the bow tie cross at (5,5). The outline that goes back over itself returns
  // from x = 10 to x = 5 along its first edge, an overlap of neighbours.
  const struct {
    const char* name;
    VectorPath path;
    bool crosses;
  } cases[] = {
      {"triangle", Polygon({{0, 0}, {10, 0}, {5, 8}}), false},
      {"bow tie", Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), true},
      {"back over itself", Polygon({{0, 0}, {10, 0}, {5, 0}, {5, 5}}), true},
      {"trailing lone moveto", loneMove, true},
      {"two apart", twoApart, false},
      {"two crossing", twoCrossing, true},
      {"circle of curves", circle, false},
      {"curve looping", loop, true},
  };
  for (const auto& c : cases) EXPECT_EQ(PathSelfIntersects(c.path), c.crosses) << c.name;
}

// A square of side from (at, at), turning either way.
void AddSquare(VectorPath& path, double at, double side, bool reversed) {
  path.moveto(at, at);
  // Going along y first gives a negative turned area, going along x first a positive one.
  if (reversed) {
    path.lineto(at, at + side);
    path.lineto(at + side, at + side);
    path.lineto(at + side, at);
  } else {
    path.lineto(at + side, at);
    path.lineto(at + side, at + side);
    path.lineto(at, at + side);
  }
}

TEST(SelfIntersection, TellsWhereTheWindingFillCoversMoreThanTheEvenOddOne) {
  // Three deep, the innermost square has winding 1 - 1 - 1 = -1 and count 3, so both rules fill
  // it. Squares on one another have no point off the other's edges, so the answer is false
  // whatever their turns.
  const struct {
    const char* name;
    std::vector<std::pair<double, bool>> squares;  // corner (and side 100 - 2 corner), reversed
    bool agree;
  } cases[] = {
      {"one", {{0, false}}, true},
      {"ring turned back", {{0, false}, {20, true}}, true},
      {"ring turned alike", {{0, false}, {20, false}}, false},
      {"three deep, the inner two alike", {{0, false}, {20, true}, {40, true}}, true},
      {"one on another", {{0, false}, {0, false}}, false},
      {"one on another turned back, not told apart", {{0, false}, {0, true}}, false},
  };
  for (const auto& c : cases) {
    VectorPath path;
    // The side shrinks by twice the corner, so the squares share the centre (50,50) and nest.
    for (const auto& [at, reversed] : c.squares) AddSquare(path, at, 100 - 2 * at, reversed);
    EXPECT_EQ(PathFillRulesAgree(path), c.agree) << c.name;
  }
  // Neither square lies within the other, so each has winding 1 and count 1.
  VectorPath apart;
  AddSquare(apart, 0, 10, false);
  AddSquare(apart, 50, 10, false);
  EXPECT_TRUE(PathFillRulesAgree(apart));
}

TEST(SelfIntersection, MeetsSegmentsAsTheGemsTestDoes) {
  // Segments that touch end to end are in line when both lie on one line, but meet when they form
  // an angle. The vertical pair shares y from 2 to 10, which shows only when it is compared along
  // y.
  const struct {
    PathPoint p1, p2, p3, p4;
    SegmentMeeting meeting;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, kSegmentsMeet},  {{0, 0}, {10, 0}, {10, 0}, {10, 5}, kSegmentsMeet},
      {{0, 0}, {10, 0}, {11, 0}, {20, 5}, kSegmentsApart},  {{0, 0}, {10, 0}, {0, 1}, {10, 1}, kSegmentsApart},
      {{0, 0}, {10, 0}, {5, 0}, {20, 0}, kSegmentsOverlap}, {{0, 0}, {10, 0}, {10, 0}, {20, 0}, kSegmentsInLine},
      {{0, 0}, {0, 10}, {0, 15}, {0, 2}, kSegmentsOverlap}, {{0, 0}, {4, 4}, {5, 0}, {5, -4}, kSegmentsApart},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(SegmentIntersection(c.p1, c.p2, c.p3, c.p4), c.meeting) << i;
  }
  PathPoint at{};
  SegmentIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, &at);
  EXPECT_EQ(at, (PathPoint{5, 5}));
}

// A cubic raised from a quadratic goes to a receiver of quadratics whole.
TEST(SelfIntersection, HandsRaisedQuadraticsOnWhole) {
  const PathPoint p0{0, 0};
  const PathPoint control{30, 60};
  const PathPoint p3{60, 0};
  // Raising keeps the end points and puts each cubic control point two thirds of the way from its
  // end to the quadratic's control point: (20,40) and (40,40).
  const PathPoint p1{p0.x + 2 * (control.x - p0.x) / 3, p0.y + 2 * (control.y - p0.y) / 3};
  const PathPoint p2{p3.x + 2 * (control.x - p3.x) / 3, p3.y + 2 * (control.y - p3.y) / 3};
  std::vector<PathPoint> quadratics;
  int lines = 0;
  const CurveReceiver receiver{[&lines](PathPoint) { ++lines; },
                               [&quadratics](PathPoint c, PathPoint end) {
                                 quadratics.insert(quadratics.end(), {c, end});
                               }};
  FlattenCubic(p0, p1, p2, p3, receiver);
  EXPECT_EQ(lines, 0);
  // One control point and one end, hence a single piece.
  ASSERT_EQ(quadratics.size(), 2u);
  EXPECT_NEAR(quadratics[0].x, 30, 1e-9);
  EXPECT_NEAR(quadratics[0].y, 60, 1e-9);
  EXPECT_EQ(quadratics[1], p3);

  std::vector<PathPoint> points;
  FlattenQuadratic(p0, control, p3, {[&points](PathPoint end) { points.push_back(end); }, nullptr});
  EXPECT_GT(points.size(), 8u);
  // The last piece ends on p3 itself, not on a computed midpoint, so exact equality holds.
  EXPECT_EQ(points.back(), p3);
}

}  // namespace
