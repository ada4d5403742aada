/*
 * Feeds small hand-made contours through the outline emitter and checks the resulting path
 * elements. A VectorPath serves as the sink, so the tests read back exactly what was emitted and
 * in which order. Each record type is covered, along with the two flags that cut output short or
 * refuse it.
 */
#include "printer/driver/fonts/native_outline.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kOne = 65536;

FixedPoint At(std::int32_t x, std::int32_t y) { return {x * kOne, y * kOne}; }

std::vector<PathElement> Emitted(const std::vector<NativeContour>& contours, bool& answer, bool onlyFirstMove = false,
                                 bool refuseCubics = false) {
  VectorPath path;
  answer = EmitNativeOutline(contours, path, onlyFirstMove, refuseCubics);
  return path.Elements();
}

void ExpectElement(const PathElement& element, std::int32_t kind, std::initializer_list<double> values) {
  EXPECT_EQ(element.kind, kind);
  int i = 0;
  // Exact comparison works because dividing these values by 65536 loses nothing in a double.
  for (double value : values) EXPECT_EQ(element.values[i++], value) << "value " << i - 1;
}

TEST(NativeOutline, ClosesLineContoursAtTheirStart) {
  bool answer = false;
  // Input y is upwards, so 2 and 6 come out as -2 and -6.
  const auto elements = Emitted({{At(1, 2), {{kLineRecord, {At(5, 2), At(5, 6)}}}}}, answer);
  EXPECT_TRUE(answer);
  ASSERT_EQ(elements.size(), 4u);
  ExpectElement(elements[0], kMoveTo, {1, -2});
  ExpectElement(elements[1], kLineTo, {5, -2});
  ExpectElement(elements[2], kLineTo, {5, -6});
  ExpectElement(elements[3], kLineTo, {1, -2});
}

TEST(NativeOutline, SplitsQuadraticRecordsAtImpliedMidpoints) {
  bool answer = false;
  // The implied point halves the raw sum by a shift: -3 gives -2, not -1.
  const FixedPoint p0{0, -1};
  const FixedPoint p1{4 * kOne, -2};
  const FixedPoint p2 = At(8, 4);
  const auto elements = Emitted({{At(0, 0), {{kQuadraticRecord, {p0, p1, p2}}}}}, answer);
  EXPECT_TRUE(answer);
  ASSERT_EQ(elements.size(), 4u);
  // The implied end is x = (0 + 4) / 2 = 2 and raw y = (-1 - 2) >> 1 = -2, which the flip turns
  // into +2/65536.
  ExpectElement(elements[1], kQuadTo, {0, 1.0 / kOne, 2, 2.0 / kOne});
  ExpectElement(elements[2], kQuadTo, {4, 2.0 / kOne, 8, -4});
  ExpectElement(elements[3], kLineTo, {0, 0});
}

TEST(NativeOutline, GivesCubicsAsCurvetosUnlessRefused) {
  const std::vector<NativeContour> contours{{At(0, 0), {{kCubicRecord, {At(1, 3), At(5, 3), At(6, 0)}}}}};
  bool answer = false;
  const auto elements = Emitted(contours, answer);
  EXPECT_TRUE(answer);
  ASSERT_EQ(elements.size(), 3u);
  ExpectElement(elements[1], kCurveTo, {1, -3, 5, -3, 6, 0});
  // Only the answer is checked here, as the moveto has already reached the path when the cubic is
  // refused.
  Emitted(contours, answer, false, true);
  EXPECT_FALSE(answer);
}

TEST(NativeOutline, KeepsOnlyTheFirstMoveWhenAsked) {
  // The second contour would add a moveto of its own, so a single element shows that emission
  // stops within the first.
  const std::vector<NativeContour> contours{{At(3, 4), {{kLineRecord, {At(5, 2)}}}}, {At(9, 9), {}}};
  bool answer = false;
  const auto elements = Emitted(contours, answer, true);
  EXPECT_TRUE(answer);
  ASSERT_EQ(elements.size(), 1u);
  ExpectElement(elements[0], kMoveTo, {3, -4});
}

}  // namespace
