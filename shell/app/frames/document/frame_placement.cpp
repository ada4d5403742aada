/*
 * Works out the rectangle and maximised state of a new page frame from plain input, touching no
 * window. PlaceNewFrame first picks a starting rectangle: a cascade from the last frame, else the
 * stored placement, else a default size. It then moves or cuts that rectangle to fit the area, and
 * the smallest side is enforced last, so it wins over the area's edges.
 */
#include "shell/app/frames/document/frame_placement.h"

#include <algorithm>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void MoveTo(RECT& rect, int x, int y) {
  const int w = Width(rect);
  const int h = Height(rect);
  rect = RECT{x, y, x + w, y + h};
}

int ParseWidth(const CString& text) {
  int value = 0;
  // Reads leading digits only: "610 px" gives 610, while empty text gives 0. Capping at each step
  // keeps the next multiplication by ten from overflowing.
  for (int i = 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min(value * 10 + (text[i] - u'0'), 100000);
  return value;
}

}  // namespace

FramePlacement PlaceNewFrame(const FramePlacementInput& input) {
  const RECT& area = input.area;
  const int caption = input.captionHeight;
  FramePlacement placement{};
  bool cascaded = false;
  const std::optional<LastFrameState>& last = input.lastActive;
  if (last && last->visible && !last->minimised && !last->maximised) {
    placement.rect = last->rect;
    MoveTo(placement.rect, last->rect.left + caption, last->rect.top + caption);
    cascaded = true;
  } else if (input.storedPlacement) {
    placement.rect = *input.storedPlacement;
  } else {
    int width = ParseWidth(input.defaultWidthText);
    if (width <= 0) width = input.panelFourWidth > 0 ? input.panelFourWidth : kDefaultFrameWidth;
    // In an area 500 high with a caption of 20 this gives 480; in one 900 high, the full 640.
    const int height = std::max(std::min(kDefaultFrameHeight, Height(area) - caption), kSmallestFrameSide);
    placement.rect = RECT{area.left, area.top, area.left + width, area.top + height};
    placement.maximised = true;
  }
  if (last && last->visible && last->maximised) placement.maximised = true;

  RECT& rect = placement.rect;
  // The caption band must lie inside the area.
  if (rect.top < area.top || rect.top + caption > area.bottom || rect.right <= area.left || rect.left >= area.right)
    MoveTo(rect, area.left, area.top);
  if (rect.right > area.right || rect.bottom > area.bottom) {
    const bool nearCorner = rect.left - area.left <= 3 * caption && rect.top - area.top <= 3 * caption;
    const bool keepsSize = std::min(rect.right, area.right) - rect.left >= kSmallestFrameSide &&
                           std::min(rect.bottom, area.bottom) - rect.top >= kSmallestFrameSide;
    // With a caption of 20 and an area 1200 wide, a last frame at 0,0 to 1250,500 cascades to
    // 20,20 to 1270,520 and is cut at 1200. Moving it instead would lay it over the corner and
    // lose the cascade.
    if (cascaded && nearCorner && keepsSize) {
      rect.right = std::min(rect.right, area.right);
      rect.bottom = std::min(rect.bottom, area.bottom);
    } else {
      MoveTo(rect, area.left, area.top);
    }
  }
  if (rect.right > area.right) rect.right = std::max(area.right, rect.left + kSmallestFrameSide);
  if (rect.bottom > area.bottom) rect.bottom = std::max(area.bottom, rect.top + kSmallestFrameSide);
  rect.right = std::max(rect.right, rect.left + kSmallestFrameSide);
  rect.bottom = std::max(rect.bottom, rect.top + kSmallestFrameSide);
  return placement;
}
