/*
 * Computes box extents, collapsed margins and the rectangles of border pieces from plain numbers,
 * keeping no state between calls. The horizontal sides place their first and last piece at the
 * ends of the band and spread the rest evenly. The vertical sides differ: dotted ones leave the
 * ends empty, and dashed ones put a half-length dash there.
 */
#include "engine/layout/boxes/css_box_geometry.h"

#include <algorithm>

int BorderBoxExtent(int declared, int borderA, int borderB, int paddingA, int paddingB, int legacyBoxModel) {
  return legacyBoxModel ? declared : declared + borderA + borderB + paddingA + paddingB;
}

namespace {

int CollapseMarginRange(const int* first, const int* last) {
  // Starting both at 0 makes an empty range give 0 and lets margins of one sign stand alone; 20,
  // -5 and -8 give 20 - 8 = 12.
  int positive = 0;
  int negative = 0;
  for (const int* m = first; m != last; ++m) {
    positive = std::max(positive, *m);
    negative = std::min(negative, *m);
  }
  return positive + negative;
}

}  // namespace

int CollapseMargins(const std::vector<int>& margins) {
  return CollapseMarginRange(margins.data(), margins.data() + margins.size());
}

int CollapseMargins(std::initializer_list<int> margins) { return CollapseMarginRange(margins.begin(), margins.end()); }

DoubleBorderBands SplitDoubleBorder(int width) {
  if (width <= 2) return {std::max(width, 0), 0, 0};
  const int third = width / 3;
  const int remainder = width % 3;
  // Spare pixels go to the outer band first, then the inner, so the parts add up to the width: 7
  // gives 3, 2, 2 and 8 gives 3, 2, 3.
  return {third + (remainder >= 1 ? 1 : 0), third, third + (remainder == 2 ? 1 : 0)};
}

std::vector<RECT> DottedSideDots(const RECT& band, bool horizontal, int t) {
  std::vector<RECT> dots;
  if (t < 1) return dots;
  const int size = t + 1;
  if (horizontal) {
    const int length = band.right - band.left;
    const int n = (length / t + 1) / 2;
    // A single dot would make the divisor n - 1 zero below.
    if (n < 2) return dots;
    for (int i = 0; i < n; ++i) {
      const int x = i == n - 1 ? band.left + length - t
                               : band.left + static_cast<int>(i * static_cast<double>(length - t) / (n - 1));
      dots.push_back({x, band.top, x + size, band.top + size});
    }
  } else {
    const int height = band.bottom - band.top;
    // A short band gives n of 0 or less, and the loop adds nothing.
    const int n = (height / t - 1) / 2;
    for (int i = 1; i <= n; ++i) {
      const int end = band.top + static_cast<int>(i * static_cast<double>(height + t) / (n + 1)) + 1;
      dots.push_back({band.left, end - size, band.left + size, end});
    }
  }
  return dots;
}

std::vector<RECT> DashedSideDashes(const RECT& band, bool horizontal, int t) {
  std::vector<RECT> dashes;
  if (t < 1) return dashes;
  if (horizontal) {
    const int length = band.right - band.left;
    const int n = (length / t + 1) / 3;
    if (n < 2) return dashes;
    for (int i = 0; i < n; ++i) {
      const int x = i == n - 1 ? band.left + length - 2 * t
                               : band.left + static_cast<int>(i * static_cast<double>(length - 2 * t) / (n - 1));
      dashes.push_back({x, band.top, x + 2 * t, band.top + t});
    }
  } else {
    const int height = band.bottom - band.top;
    const int n = height / t / 3;
    if (n <= 0) return dashes;
    dashes.push_back({band.left, band.top, band.left + t, band.top + t});
    for (int i = 1; i < n; ++i) {
      // Centres a dash of 2 * t on each inner division: height 30 and t 3 give n = 3 and tops at 7
      // and 17.
      const int y = band.top + static_cast<int>(i * static_cast<double>(height) / n) - t;
      dashes.push_back({band.left, y, band.left + t, y + 2 * t});
    }
    dashes.push_back({band.left, band.bottom - t, band.left + t, band.bottom});
  }
  return dashes;
}
