/*
 * Hit-tests, draws, scales, drags and reads or writes a circle through its bounding square. A
 * press on an empty shape starts drawing, where DragTo moves only current_; a press on a shape
 * with an area starts resizing, where DragTo changes bounds directly. EndDrag ends either one.
 */
#include "images/maps/image_map_circle.h"

#include "foundation/drawing/dc32.h"
#include "platform/gdi/afxgdi.h"

namespace {

// The remainder has the sign of the step, so both directions round towards zero: 5 gives 4 and -5
// gives -4.
int EvenPart(int step) { return step - step % 2; }

}  // namespace

bool CImageMapCircle::HitTest(POINT p) const {
  const RECT b = GetBounds();
  CRgn region;
  return region.CreateEllipticRgn(b.left, b.top, b.right, b.bottom) && region.PtInRegion(p.x, p.y);
}

void CImageMapCircle::DrawOutline(CDC32* dc, POINT offset) const {
  const RECT b = GetBounds();
  dc->DrawEllipse(RECT{b.left + offset.x, b.top + offset.y, b.right + offset.x, b.bottom + offset.y});
}

bool CImageMapCircle::ScaleBy(double sx, double sy) {
  const int height = bounds.bottom - bounds.top;
  if (!CImageMapRect::ScaleBy(sx, sy)) return false;
  // A zero sy means that only one factor was given, so the old height, taken before the base class
  // scales, follows sx: 20 at 1.5 becomes 30.
  if (sy == 0) bounds.bottom = bounds.top + static_cast<int>(height * sx);
  return true;
}

bool CImageMapCircle::ResizeBy(int dl, int dt, int dr, int db) {
  if (!dl && !dt && !dr && !db) return false;
  // One changed side has to move both right and bottom to keep the square: (0, 0, 3, 0) adds 3 to
  // each here, and (0, 0, 0, 3) does the same in the branch below.
  if (dt == db) {
    bounds.right += dr;
    bounds.bottom += dr;
  } else if (dl == dr) {
    bounds.right += db;
    bounds.bottom += db;
  }
  return true;
}

// Centre and radius as AREA coords want them: {10, 20, 30, 40} gives "20,30,10". Halves are
// dropped, so a side of 21 is written as radius 10.
CString CImageMapCircle::GetCoordsText() const {
  CString text;
  text.Format(u"%d,%d,%d", static_cast<int>((bounds.left + bounds.right) / 2),
              static_cast<int>((bounds.top + bounds.bottom) / 2), static_cast<int>((bounds.bottom - bounds.top) / 2));
  return text;
}

void CImageMapCircle::ReadCoords(const CString& coords) {
  int n[3] = {0, 0, 0};
  // Fewer than three numbers leave the bounds as they were.
  if (ReadNumbers(coords, n, 3) == 3) bounds = RECT{n[0] - n[2], n[1] - n[2], n[0] + n[2], n[1] + n[2]};
}

POINT CImageMapCircle::HandlePoint(int number) const {
  const RECT b = GetBounds();
  const int midX = (b.left + b.right) / 2;
  const int midY = (b.top + b.bottom) / 2;
  switch (number) {
    case 4: return POINT{midX, b.top};
    case 5: return POINT{b.right, midY};
    case 6: return POINT{midX, b.bottom};
    default: return POINT{b.left, midY};
  }
}

void CImageMapCircle::BeginDrag(POINT p) {
  if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
    handle_ = HitTestHandle(p);
    current_ = p;
    resizing_ = true;
    return;
  }
  // An empty shape has no side to resize, so the new square is anchored at a handle point, the top
  // one if the press hits none.
  const int first = HitTestHandle(p);
  anchor_ = HandlePoint(first < 0 ? FirstHandle() : first);
  current_ = anchor_;
  handle_ = -1;
  dragging_ = true;
}

void CImageMapCircle::DragTo(POINT p, bool, bool) {
  if (dragging_) {
    current_ = SquareFrom(anchor_, p);
    return;
  }
  if (!resizing_) return;
  const int dx = EvenPart(p.x - current_.x);
  const int dy = EvenPart(p.y - current_.y);
  // Only the even part is used up. After a move of 5 the remaining 1 counts towards the next move,
  // so the circle doesn't lag behind the pointer.
  current_ = POINT{current_.x + dx, current_.y + dy};
  // The dragged side takes the full step and the two beside it half each, while the opposite side
  // stays. With the top at dy = -4, the height grows by 4 and the width by 2 + 2. An odd step
  // could not be halved exactly.
  switch (handle_) {
    case 4:
      bounds.top += dy;
      bounds.left += dy / 2;
      bounds.right -= dy / 2;
      break;
    case 6:
      bounds.bottom += dy;
      bounds.left -= dy / 2;
      bounds.right += dy / 2;
      break;
    case 5:
      bounds.right += dx;
      bounds.top -= dx / 2;
      bounds.bottom += dx / 2;
      break;
    case 7:
      bounds.left += dx;
      bounds.top += dx / 2;
      bounds.bottom -= dx / 2;
      break;
    default: break;
  }
}

void CImageMapCircle::EndDrag(POINT p) {
  resizing_ = false;
  handle_ = -1;
  CImageMapRect::EndDrag(p);
}
