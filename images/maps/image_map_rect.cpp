/*
 * Keeps a rectangle as stored edges and, while a drag runs, as an anchor corner plus the pointer's
 * position, from which the bounds are worked out on demand. Hit tests, the outline and the handles
 * ask GetBounds() and so follow the drag, whereas moving, scaling, resizing and the coordinate
 * text work on the stored edges. BeginDrag() comes first, then DragTo() as often as the pointer
 * moves, and EndDrag() stores the result.
 */
#include "images/maps/image_map_rect.h"

#include "foundation/drawing/dc32.h"
#include "foundation/drawing/normalize_rect.h"

RECT CImageMapRect::GetBounds() const {
  if (dragging_) return NormalizeRect(RECT{anchor_.x, anchor_.y, current_.x, current_.y});
  return bounds;
}

bool CImageMapRect::HitTest(POINT p) const {
  const RECT b = GetBounds();
  // The right and bottom edges lie outside: 10 to 40 takes x = 10 but not 40, and an empty
  // rectangle takes no point.
  return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
}

void CImageMapRect::DrawOutline(CDC32* dc, POINT offset) const {
  const RECT b = GetBounds();
  dc->DrawRectangle(b.left + offset.x, b.top + offset.y, b.right + offset.x, b.bottom + offset.y);
}

bool CImageMapRect::MoveBy(int dx, int dy) {
  if (!dx && !dy) return false;
  bounds = RECT{bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy};
  return true;
}

bool CImageMapRect::ScaleBy(double sx, double sy) {
  if (sx != 0) {
    // The cast cuts toward zero: 15 scaled by 0.5 gives 7.
    bounds.left = static_cast<int>(bounds.left * sx);
    bounds.right = static_cast<int>(bounds.right * sx);
  }
  if (sy != 0) {
    bounds.top = static_cast<int>(bounds.top * sy);
    bounds.bottom = static_cast<int>(bounds.bottom * sy);
  }
  return sx != 0 || sy != 0;
}

bool CImageMapRect::ResizeBy(int dl, int dt, int dr, int db) {
  if (!dl && !dt && !dr && !db) return false;
  bounds = RECT{bounds.left + dl, bounds.top + dt, bounds.right + dr, bounds.bottom + db};
  return true;
}

void CImageMapRect::CopyFrom(const CImageMapShape& other) {
  CImageMapShape::CopyFrom(other);
  // Asking for the bounds lets the source be of another kind, or still in a drag.
  bounds = other.GetBounds();
}

CString CImageMapRect::GetCoordsText() const {
  CString text;
  text.Format(u"%d,%d,%d,%d", static_cast<int>(bounds.left), static_cast<int>(bounds.top),
              static_cast<int>(bounds.right), static_cast<int>(bounds.bottom));
  return text;
}

void CImageMapRect::ReadCoords(const CString& coords) {
  // Numbers that the text lacks stay 0, so "1,2,3" gives a bottom of 0.
  int n[4] = {0, 0, 0, 0};
  ReadNumbers(coords, n, 4);
  bounds = RECT{n[0], n[1], n[2], n[3]};
}

POINT CImageMapRect::GetHandlePoint(int number, bool opposite) const {
  const RECT b = GetBounds();
  // Corners run clockwise, so two steps on is the diagonal one: 0 pairs with 2, and 1 with 3.
  switch (opposite ? (number + 2) % 4 : number) {
    case 0: return POINT{b.left, b.top};
    case 1: return POINT{b.right, b.top};
    case 2: return POINT{b.right, b.bottom};
    default: return POINT{b.left, b.bottom};
  }
}

void CImageMapRect::BeginDrag(POINT p) {
  const int handle = HitTestHandle(p);
  // Handles are looked up before dragging_ is set, while GetBounds() still gives the stored edges.
  // A press off the handles counts as the top left one, which anchors the bottom right corner.
  anchor_ = GetHandlePoint(handle < 0 ? 0 : handle, true);
  current_ = anchor_;
  dragging_ = true;
}

// The longer side sets the square and the pointer's direction is kept on both axes. From (40,40)
// to (10,50), dx is -30 and dy 10, so the signs differ and the corner becomes (10,70).
POINT CImageMapRect::SquareFrom(POINT anchor, POINT p) {
  const int dx = p.x - anchor.x;
  const int dy = p.y - anchor.y;
  const bool sameSigns = (dx < 0) == (dy < 0);
  const int width = dx < 0 ? -dx : dx;
  const int height = dy < 0 ? -dy : dy;
  if (width < height) return POINT{sameSigns ? anchor.x + dy : anchor.x - dy, p.y};
  return POINT{p.x, sameSigns ? anchor.y + dx : anchor.y - dx};
}

void CImageMapRect::DragTo(POINT p, bool shift, bool) { current_ = shift ? SquareFrom(anchor_, p) : p; }

void CImageMapRect::EndDrag(POINT) {
  if (!dragging_) return;
  // This must run before the flag is cleared, as GetBounds() would then return the old edges.
  bounds = GetBounds();
  dragging_ = false;
}
