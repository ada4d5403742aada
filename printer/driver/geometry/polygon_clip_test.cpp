/*
 * Checks clipping to a 10 by 10 rectangle and to a single half-plane, including the order in which
 * the points come out.
 */
#include "printer/driver/geometry/polygon_clip.h"

#include <gtest/gtest.h>

namespace {

TEST(PolygonClip, KeepsWhatLiesInTheRectangle) {
  const Polyline square{{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  // Each of the four passes puts the second point first, so a square left whole comes back in its
  // own order.
  const struct {
    const char* name;
    Polyline in;
    Polyline out;
  } cases[] = {
      {"inside", square, square},
      {"outside", {{20, 20}, {30, 20}, {30, 30}}, {}},
      {"empty", {}, {}},
      {"across the right side", {{5, 2}, {15, 2}, {15, 8}, {5, 8}}, {{5, 2}, {10, 2}, {10, 8}, {5, 8}}},
      // An edge ending on a side gives its end point twice.
      {"corner cut", {{-5, 5}, {5, -5}, {5, 5}}, {{0, 5}, {0, 0}, {0, 0}, {5, 0}, {5, 5}}},
  };
  for (const auto& c : cases) {
    Polyline in = c.in;
    // The stray point shows that old contents are cleared.
    Polyline out{{99, 99}};
    EXPECT_TRUE(ClipPolygonToRect(0, 0, 10, 10, in, out)) << c.name;
    EXPECT_EQ(out, c.out) << c.name;
  }
}

TEST(PolygonClip, RoundsIntersectionsToFourPlaces) {
  Polyline out;
  // The edge from (0,0) to (1,1) crosses x = 1/3, which is kept as 0.3333.
  ASSERT_TRUE(ClipPolygonToHalfPlane(1, 0, -1.0 / 3, {{0, 0}, {1, 1}, {0, 1}}, out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_DOUBLE_EQ(out[0].x, 0.3333);
  EXPECT_DOUBLE_EQ(out[0].y, 0.3333);
}

}  // namespace
