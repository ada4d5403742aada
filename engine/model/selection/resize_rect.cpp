/*
 * Paints outlines and sizing handles of a box and finds the handle under a point. Painting and hit
 * testing both use HandleRect, which turns a handle number into a column and a row and places a
 * square along each axis, so a change there moves both together. Drawing goes through the rect
 * transform services.
 */
#include "engine/model/selection/resize_rect.h"

#include <initializer_list>

#include "engine/model/selection/rect_transform_services.h"

namespace {

constexpr COLORREF kHandleWhite = 0xFFFFFF;
constexpr int kHitMargin = 3;

RECT InflatedBy(const RECT& r, LONG d) { return RECT{r.left - d, r.top - d, r.right + d, r.bottom + d}; }
bool HandleContains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Where a handle sits along one side: 0 at the start, 1 in the middle, 2 at
// the end.
int ColumnOf(int handle) {
  switch (handle) {
    case 0:
    case 3:
    case 6: return 0;
    case 1:
    case 4: return 1;
    default: return 2;
  }
}

// Numbers outside 0 to 7 are not rejected: they reach the default here and in ColumnOf, so -1 is
// placed like handle 5.
int RowOf(int handle) {
  switch (handle) {
    case 0:
    case 1:
    case 2: return 0;
    case 6:
    case 7: return 1;
    default: return 2;
  }
}

// For a side from 0 to 50 and a size of 8 the results are 0, 25 - 4 = 21 and 50 - 8 = 42.
LONG Place(int where, LONG low, LONG high, LONG size) {
  switch (where) {
    case 0: return low;
    case 1: return (low + high) / 2 - size / 2;
    default: return high - size;
  }
}

void DrawSquare(HDC dc, const RECT& r, COLORREF color) {
  ServiceDrawRectangle(dc, r, DrawPen{DrawPen::kSolid, color}, DrawBrush{false, color}, kRop2CopyPen);
}

}  // namespace

void ResizeRect::Draw(HDC dc, const RECT& box, COLORREF color, bool withHandles) {
  // Drawn before the handles because it runs one pixel inside the box, where it would cut across
  // their squares.
  ServiceDrawRectangle(dc, InflatedBy(box, -1), DrawPen{DrawPen::kSolid, kHandleWhite}, DrawBrush{}, kRop2CopyPen);
  if (withHandles) DrawHandles(dc, box, color);
  ServiceDrawRectangle(dc, box, DrawPen{DrawPen::kSolid, color}, DrawBrush{}, kRop2CopyPen);
}

void ResizeRect::DrawHandles(HDC dc, const RECT& box, COLORREF color) {
  if (box.right - box.left <= 8 || box.bottom - box.top <= 8) return;
  for (int handle : {5, 4, 7}) DrawSquare(dc, HandleRect(handle, box), color);
}

RECT ResizeRect::HandleRect(int handle, const RECT& box) const {
  const LONG x = Place(ColumnOf(handle), box.left, box.right, handleSize_.cx);
  const LONG y = Place(RowOf(handle), box.top, box.bottom, handleSize_.cy);
  return RECT{x, y, x + handleSize_.cx, y + handleSize_.cy};
}

bool ResizeRect::HitHandle(int handle, const RECT& box, POINT point) const {
  return HandleContains(InflatedBy(HandleRect(handle, box), kHitMargin), point);
}

int ResizeRect::HitTest(const RECT& box, POINT point) const {
  for (int handle : {5, 4, 7}) {
    if (HitHandle(handle, box, point)) return handle;
  }
  return -1;
}

void ResizeRectKQ::DrawHandles(HDC dc, const RECT& box, COLORREF color) {
  for (int handle : {4, 5, 7}) DrawSquare(dc, HandleRect(handle, box), color);
  if (threeOnly_) return;
  for (int handle : {0, 1, 2, 3, 6}) DrawSquare(dc, HandleRect(handle, box), color);
}

int ResizeRectKQ::HitTest(const RECT& box, POINT point) const {
  // In a small box the grown squares overlap and the lowest number wins: in a 10 by 10 box at the
  // origin, (5, 5) lies in those of handles 0 and 4 and gives 0.
  for (int handle = 0; handle < 8; ++handle) {
    if (HitHandle(handle, box, point)) return handle;
  }
  return -1;
}

void ResizeRectKQ::DrawSelection(HDC dc, const RECT& box, COLORREF color, bool threeOnly) {
  ServiceDrawRectangle(dc, box, DrawPen{DrawPen::kSolid, color}, DrawBrush{}, kRop2CopyPen);
  // Must be set before DrawHandles, which reads it; it also stays in force for later direct calls.
  threeOnly_ = threeOnly;
  DrawHandles(dc, InflatedBy(box, 2), color);
}

void DrawDottedFrame(HDC dc, const RECT& box) {
  // ANDing onto white leaves the pattern itself, whatever was under the frame before.
  ServiceDrawRectangle(dc, box, DrawPen{DrawPen::kSolid, kHandleWhite}, DrawBrush{}, kRop2CopyPen);
  const RECT bars[] = {
      {box.left, box.top, box.right, box.top + 1},
      {box.left, box.bottom - 1, box.right, box.bottom},
      {box.left, box.top, box.left + 1, box.bottom},
      {box.right - 1, box.top, box.right, box.bottom},
  };
  for (const RECT& bar : bars) ServicePatternBlt(dc, bar, kRopDestinationAndPattern);
}
