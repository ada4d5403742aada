/*
 * Checks the dotted and dashed painters by counting the drawing calls a recording DC logs, not by
 * reading pixels. The log is cleared between cases, so each count belongs to one call.
 */
#include "engine/layout/paint/css_border_painter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/layout/lines/layout_test_support.h"

namespace {

int CountStarting(const std::vector<std::string>& log, const std::string& prefix) {
  // rfind from position 0 can match only at the start of the line.
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

TEST(CssBorderPainter, DottedAndDashedSidesOnTheRecordingDC) {
  TestFontDC dc;
  DrawDottedSide(&dc.dc, {10, 10, 40, 13}, true, 3, RGB(0, 0, 255));
  EXPECT_EQ(CountStarting(dc.log, "Ellipse"), 5) << "3 px along 30 px: five round dots";

  dc.log.clear();
  DrawDottedSide(&dc.dc, {10, 10, 40, 12}, true, 2, RGB(0, 0, 255));
  EXPECT_EQ(CountStarting(dc.log, "Ellipse"), 0);
  // Along 30 pixels at thickness 2 that is (15 + 1) / 2 = 8, filled as rectangles instead of
  // ellipses.
  EXPECT_EQ(CountStarting(dc.log, "FillRect"), 8) << "(30 / 2 + 1) / 2 square dots";

  dc.log.clear();
  DrawDashedSide(&dc.dc, {10, 10, 40, 13}, true, 3, RGB(0, 0, 255));
  EXPECT_EQ(CountStarting(dc.log, "FillRect"), 3);

  dc.log.clear();
  DrawDottedSide(&dc.dc, {10, 10, 40, 11}, true, 1, RGB(0, 0, 255));
  EXPECT_GE(CountStarting(dc.log, "LineTo"), 1) << "a one-pixel side is a dotted line";
  EXPECT_EQ(CountStarting(dc.log, "Ellipse") + CountStarting(dc.log, "FillRect"), 0);
}

}  // namespace
