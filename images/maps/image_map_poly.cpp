/*
 * Keeps a hotspot's polygon as a list of vertices, read from COORDS text and written back to it.
 * Moving and scaling change all the vertices, while a drag changes one: StartVertexDrag picks it
 * and DragTo shifts it by the pointer's steps.
 */
#include "images/maps/image_map_poly.h"

#include <algorithm>
#include <climits>

#include "foundation/drawing/dc32.h"
#include "platform/gdi/afxgdi.h"

RECT CImageMapPoly::GetBounds() const {
  // Without points the rectangle stays inverted, with left at INT_MAX and right at 0, which the
  // aligning code takes as empty.
  RECT b{INT_MAX, INT_MAX, 0, 0};
  for (const POINT& p : points) {
    b.left = std::min<int>(b.left, p.x);
    b.top = std::min<int>(b.top, p.y);
    b.right = std::max<int>(b.right, p.x);
    b.bottom = std::max<int>(b.bottom, p.y);
  }
  return b;
}

bool CImageMapPoly::HitTest(POINT p) const {
  if (points.empty()) return false;
  CRgn region;
  return region.CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE) &&
         region.PtInRegion(p.x, p.y);
}

void CImageMapPoly::DrawOutline(CDC32* dc, POINT offset) const {
  std::vector<POINT> shifted = points;
  for (POINT& p : shifted) p = POINT{p.x + offset.x, p.y + offset.y};
  dc->DrawPolygon(shifted.data(), static_cast<int>(shifted.size()));
}

bool CImageMapPoly::MoveBy(int dx, int dy) {
  if (!dx && !dy) return false;
  for (POINT& p : points) p = POINT{p.x + dx, p.y + dy};
  return true;
}

bool CImageMapPoly::ScaleBy(double sx, double sy) {
  for (POINT& p : points) {
    // A factor of 0 leaves its axis alone. Results are cut towards zero: 15 scaled by 0.5 gives 7.
    if (sx != 0) p.x = static_cast<int>(p.x * sx);
    if (sy != 0) p.y = static_cast<int>(p.y * sy);
  }
  return sx != 0 || sy != 0;
}

int CImageMapPoly::AddPoint(POINT p) {
  points.push_back(p);
  return static_cast<int>(points.size()) - 1;
}

void CImageMapPoly::CopyFrom(const CImageMapShape& other) {
  CImageMapShape::CopyFrom(other);
  // Another kind of shape passes on just the common part, and the points stay.
  if (const auto* poly = dynamic_cast<const CImageMapPoly*>(&other)) points = poly->points;
}

CString CImageMapPoly::GetCoordsText() const {
  CString text;
  for (size_t i = 0; i < points.size(); ++i)
    text.AppendFormat(i ? u",%d,%d" : u"%d,%d", static_cast<int>(points[i].x), static_cast<int>(points[i].y));
  return text;
}

void CImageMapPoly::ReadCoords(const CString& coords) {
  points.clear();
  // Each number needs a digit and a separator, so half the length plus two is room enough.
  std::vector<int> numbers(static_cast<size_t>(coords.GetLength() / 2 + 2));
  const int count = ReadNumbers(coords, numbers.data(), static_cast<int>(numbers.size()));
  // A last number without a partner is dropped: "0,0,20" gives one point.
  for (int i = 0; i + 1 < count; i += 2) points.push_back(POINT{numbers[i], numbers[i + 1]});
}

void CImageMapPoly::BeginDrag(POINT p) { StartVertexDrag(HitTestHandle(p), p); }

void CImageMapPoly::StartVertexDrag(int index, POINT p) {
  dragPoint = index;
  last_ = p;
}

void CImageMapPoly::DragTo(POINT p, bool, bool) {
  // An index outside the list moves nothing, yet last_ still follows the pointer.
  if (dragPoint >= 0 && dragPoint < static_cast<int>(points.size())) {
    points[static_cast<size_t>(dragPoint)].x += p.x - last_.x;
    points[static_cast<size_t>(dragPoint)].y += p.y - last_.y;
  }
  last_ = p;
}
