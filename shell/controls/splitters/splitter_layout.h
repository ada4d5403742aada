// How a splitter shares its inside size among its rows (and alike among
// its columns), and how the site window's splitter orders its columns.
#pragma once

#include <array>
#include <functional>
#include <vector>

struct SplitterTrack {
  int minimum = 0;
  int ideal = 0;
  int current = -1;
};

// The bar, gap and border metrics of the two window looks.
struct SplitterMetrics {
  int bar;
  int borderShare;
  int gap;
  int border;
};
inline constexpr SplitterMetrics kNewLookMetrics{7, 0, 7, 2};
inline constexpr SplitterMetrics kOldLookMetrics{4, 1, 6, 0};
inline constexpr int kBorder3d = 2;

// Sets each track's current size. A track whose ideal is below its minimum
// gets 0; the last takes what is left. shortenLastFitting: whether a track
// that gets the rest for want of a gap is shortened by the gap less the
// 3-D border (the document frame's splitter always; the site window's only
// for its first track in some modes).
void LayoutSplitterTracks(std::vector<SplitterTrack>& tracks, int size, int gap,
                          const std::function<bool(int index)>& shortenLastFitting = {});

// The pane column the site window shows at layout position 0..2.
std::array<int, 3> SiteColumnOrder(bool siteBarMode2, bool localViewOnLeft, bool primaryViewIsLocal);
// The site splitter's bars track the mouse only in site-bar modes 1 and 2.
inline bool SiteSplitterTracks(int siteBarMode) { return siteBarMode == 1 || siteBarMode == 2; }
// The upper track's ideal size after its bar is dropped at a position: 0
// (hidden) below its minimum.
inline int TrackedIdealSize(int position, int minimum) { return position < minimum ? 0 : position; }
