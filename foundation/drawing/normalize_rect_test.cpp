/*
 * Checks that NormalizeRect orders the horizontal and the vertical edges independently, whichever
 * corner comes first, and leaves ordered and empty rectangles as they are.
 */
#include "foundation/drawing/normalize_rect.h"

#include <gtest/gtest.h>

namespace {

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(NormalizeRect, EdgesGivenInEitherOrderComeOutInOrder) {
  // Each entry is an input followed by the expected result.
  const RECT cases[][2] = {
      {{30, 10, 0, 0}, {0, 0, 30, 10}}, {{0, 10, 30, 0}, {0, 0, 30, 10}}, {{30, 0, 0, 10}, {0, 0, 30, 10}},
      {{0, 0, 30, 10}, {0, 0, 30, 10}}, {{-5, 4, -5, 4}, {-5, 4, -5, 4}},
  };
  for (const auto& c : cases) EXPECT_TRUE(Same(NormalizeRect(c[0]), c[1])) << c[0].left << "," << c[0].top;
}

}  // namespace
