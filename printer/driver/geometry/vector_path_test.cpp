/*
 * Tests the path recorder, the two queries that read its elements, the rectangle test and the
 * bounding box, and the rounding helpers. Paths are built with the same calls a renderer would
 * make, then checked through the recorded elements or a query result. The expected numbers pin
 * down the rounding rule: halves go away from zero, in bounds as well as in plain rounding.
 */
#include "printer/driver/geometry/vector_path.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "printer/driver/geometry/path_shape.h"
#include "printer/driver/geometry/rounding.h"

namespace {

std::vector<std::int32_t> Kinds(const VectorPath& path) {
  std::vector<std::int32_t> kinds;
  for (const PathElement& element : path.Elements()) kinds.push_back(element.kind);
  return kinds;
}

TEST(VectorPath, MergesMovetosAndDropsLinesToTheCurrentPoint) {
  VectorPath path;
  path.moveto(1, 1);
  path.moveto(2, 3);
  path.lineto(2, 3);
  path.lineto(5, 3);
  path.lineto(5, 3);
  path.lineto(5, 8);
  path.lineto(2, 3);
  // The second moveto replaces the first, and the lines to (2, 3) and the repeated (5, 3) add
  // nothing. The closing line back to (2, 3) stays because the current point is (5, 8) by then,
  // leaving one move and three lines.
  EXPECT_EQ(Kinds(path), (std::vector<std::int32_t>{kMoveTo, kLineTo, kLineTo, kLineTo}));
  EXPECT_EQ(path.Elements()[0].values[0], 2);
  EXPECT_EQ(path.Elements()[0].values[1], 3);
  path.quadto(1, 2, 3, 4);
  path.solidstroke(0xFF0000, 2.5);
  EXPECT_EQ(path.Elements().back().colour, 0xFF0000u);
  EXPECT_EQ(path.Elements().back().values[0], 2.5);
  path.Clear();
  EXPECT_TRUE(path.Elements().empty());
}

TEST(VectorPath, TellsRectangles) {
  VectorPath rect;
  rect.rect(0, 0, 10, 20);
  VectorPath horizontalFirst;
  horizontalFirst.moveto(0, 0);
  for (auto [x, y] : {std::pair{10, 0}, {10, 20}, {0, 20}, {0, 0}}) horizontalFirst.lineto(x, y);
  VectorPath open;
  open.moveto(0, 0);
  // The last line stops at (0, 5), short of the start, so the outline is not closed.
  for (auto [x, y] : {std::pair{10, 0}, {10, 20}, {0, 20}, {0, 5}}) open.lineto(x, y);
  VectorPath curved;
  curved.rect(0, 0, 10, 20);
  curved.curveto(1, 1, 2, 2, 0, 0);
  VectorPath twoMoves;
  twoMoves.rect(0, 0, 10, 20);
  twoMoves.moveto(3, 3);
  const struct {
    const VectorPath& path;
    bool rectangle;
  } cases[] = {{rect, true}, {horizontalFirst, true}, {open, false}, {curved, false}, {twoMoves, false}};
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(IsRectanglePath(cases[i].path), cases[i].rectangle) << i;

  std::uint32_t colour = 0;
  EXPECT_FALSE(IsRectanglePath(rect, &colour));
  rect.solidfill(0x00FF00);
  EXPECT_TRUE(IsRectanglePath(rect, &colour));
  EXPECT_EQ(colour, 0x00FF00u);
  // The shape still counts as a rectangle, but asking for its colour fails once anything besides
  // the fill is recorded.
  rect.clearstroke();
  EXPECT_TRUE(IsRectanglePath(rect));
  EXPECT_FALSE(IsRectanglePath(rect, &colour));
}

TEST(VectorPath, BoundsTakeControlPointsRoundedAwayFromZero) {
  VectorPath path;
  EXPECT_EQ(PathBounds(path).maxX, 0);
  path.moveto(-0.5, 0.5);
  path.curveto(-3.2, 40.5, 7, -9.5, 2, 2);
  path.solidfill(1);
  const IntBox box = PathBounds(path);
  // The box covers the control points too: -3.2 gives -3, -9.5 gives -10 and 40.5 gives 41. The
  // fill adds no point.
  EXPECT_EQ(box.minX, -3);
  EXPECT_EQ(box.maxX, 7);
  EXPECT_EQ(box.minY, -10);
  EXPECT_EQ(box.maxY, 41);
  VectorPath half;
  half.moveto(-0.5, 0.5);
  const IntBox halfBox = PathBounds(half);
  EXPECT_EQ(halfBox.minX, -1);
  EXPECT_EQ(halfBox.maxY, 1);
}

TEST(Rounding, RoundsHalvesAwayAndToFourPlaces) {
  const struct {
    double value;
    double whole;
    double fourPlaces;
  } cases[] = {{2.5, 3, 2.5}, {-2.5, -3, -2.5}, {1.23456, 1, 1.2346}, {-1.23455, -1, -1.2346}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfAway(c.value), c.whole);
    // Four-place decimals have no exact binary form, so this comparison needs a tolerance.
    EXPECT_NEAR(RoundTo4Places(c.value), c.fourPlaces, 1e-12);
  }
  EXPECT_EQ(ClampToInt32(1e12), INT32_MAX);
  EXPECT_EQ(ClampToInt32(-1e12), INT32_MIN);
  EXPECT_EQ(ClampToInt32(std::nan("")), 0);
  // Clamping drops the fraction instead of rounding; -8 would be the rounded value.
  EXPECT_EQ(ClampToInt32(-7.9), -7);
  EXPECT_TRUE(IsIdentityMatrix(1, 0, 0, 1, 0, 0));
  EXPECT_FALSE(IsIdentityMatrix(1, 0, 0, 1, 0, 0.5));
}

}  // namespace
