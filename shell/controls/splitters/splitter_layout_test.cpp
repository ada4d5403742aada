// Sharing a splitter's size among its rows, dragging a bar shut, and the
// site window's column order and bars.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "shell/controls/splitters/splitter_layout.h"

namespace {

std::vector<int> LaidOut(std::vector<SplitterTrack> tracks, int size, int gap) {
  LayoutSplitterTracks(tracks, size, gap);
  std::vector<int> sizes;
  for (const SplitterTrack& track : tracks) sizes.push_back(track.current);
  return sizes;
}

TEST(SplitterLayout, RowsShareTheInsideHeight) {
  const int gap = kNewLookMetrics.gap;
  // An ideal below the minimum hides the row; the lower row takes the rest.
  EXPECT_EQ(LaidOut({{5, 2, -1}, {5, 640, -1}}, 400, gap), (std::vector<int>{0, 400 - gap}));
  // Both fit: the upper its ideal, the lower what is left.
  EXPECT_EQ(LaidOut({{5, 80, -1}, {5, 640, -1}}, 400, gap), (std::vector<int>{80, 400 - 80 - gap}));
  // No room for the gap: the upper takes the rest, less the gap and border.
  EXPECT_EQ(LaidOut({{5, 396, -1}, {5, 640, -1}}, 400, gap), (std::vector<int>{400 - (gap - kBorder3d), 0}));
  // A lower row that cannot get its minimum is hidden, its room above.
  EXPECT_EQ(LaidOut({{5, 390, -1}, {20, 640, -1}}, 400, 6), (std::vector<int>{390 + 4 + kBorder3d, 0}));
  EXPECT_EQ(LaidOut({{5, 30, -1}, {5, 640, -1}}, -10, gap), (std::vector<int>{0, 0}));
}

TEST(SplitterLayout, DraggingAboveTheMinimumHidesTheUpperRow) {
  EXPECT_EQ(TrackedIdealSize(3, 5), 0);
  EXPECT_EQ(TrackedIdealSize(5, 5), 5);
  EXPECT_EQ(TrackedIdealSize(120, 5), 120);
  std::vector<SplitterTrack> rows{{5, TrackedIdealSize(3, 5), -1}, {5, 640, -1}};
  LayoutSplitterTracks(rows, 300, kNewLookMetrics.gap);
  EXPECT_EQ(rows[0].current, 0);
}

TEST(SplitterLayout, SiteColumnsAndBars) {
  const struct {
    bool mode2, localLeft, primaryLocal;
    std::array<int, 3> order;
  } cases[] = {
      {false, false, false, {1, 2, 0}}, {false, false, true, {1, 2, 0}}, {false, true, false, {2, 1, 0}},
      {false, true, true, {2, 1, 0}},   {true, false, false, {1, 0, 2}}, {true, false, true, {0, 2, 1}},
      {true, true, false, {0, 1, 2}},   {true, true, true, {2, 0, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SiteColumnOrder(c.mode2, c.localLeft, c.primaryLocal), c.order)
        << c.mode2 << c.localLeft << c.primaryLocal;
  EXPECT_FALSE(SiteSplitterTracks(0));
  EXPECT_TRUE(SiteSplitterTracks(1));
  EXPECT_TRUE(SiteSplitterTracks(2));
  EXPECT_FALSE(SiteSplitterTracks(3));
}

}  // namespace
