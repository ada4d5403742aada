/*
 * Shows where a dragged group would land, in one of two ways chosen by whether the constructor got
 * a target window. With a target, Draw replaces the previous phantom window with a new one sized
 * from the points; without one, it inverts the points and the rectangle on the screen. The caller
 * fills the public members before drawing. On the screen, the points must stay unchanged until the
 * second Draw, so Offset belongs after the removal and before the next drawing.
 */
#include "shell/controls/panels/feedback/dock_outline.h"

#include "foundation/drawing/dc32.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/panels/feedback/drag_phantom.h"

namespace {

// A closed polyline: point to point, back to the first from the third on.
void DrawPolyline(CDC* dc, const std::vector<POINT>& points) {
  // Two points stay one open segment: closing it would run over the same pixels, and under R2_NOT
  // the second pass would undo the first.
  if (points.size() < 2) return;
  dc->MoveTo(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) dc->LineTo(points[i].x, points[i].y);
  if (points.size() >= 3) dc->LineTo(points[0].x, points[0].y);
}

// The checkerboard of alternate pixels the dragged rectangle is inverted
// with; made once.
HBRUSH HalftoneBrush() {
  static const HBRUSH brush = [] {
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP bits = ::CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH made = ::CreatePatternBrush(bits);
    ::DeleteObject(bits);
    return made;
  }();
  return brush;
}

}  // namespace

DockOutline::DockOutline(CWnd* target) : target_(target) {}

DockOutline::~DockOutline() { DropPhantom(); }

void DockOutline::DropPhantom() {
  if (!phantom_) return;
  if (phantom_->m_hWnd) {
    phantom_->ShowWindow(SW_HIDE);
    // Hiding uncovers the target, which repaints here at once instead of at its next paint
    // message. The handle is checked because the target may already be destroyed.
    if (target_ && ::IsWindow(target_->m_hWnd)) target_->UpdateWindow();
    phantom_->DestroyWindow();
  }
  phantom_.reset();
}

int DockOutline::GetBounds(RECT* bounds) const {
  // With fewer points *bounds is left as it was, so Draw zeroes it first.
  if (outline.size() >= 4) {
    *bounds = RECT{outline[0].x, outline[0].y, outline[2].x, outline[2].y};
  }
  return static_cast<int>(outline.size());
}

void DockOutline::Offset(int dx, int dy) {
  for (POINT& p : outline) p.x += dx, p.y += dy;
  for (POINT& p : second) p.x += dx, p.y += dy;
  if (!::IsRectEmpty(&rect)) ::OffsetRect(&rect, dx, dy);
}

void DockOutline::Draw(bool remove) {
  if (target_) {
    DropPhantom();
    if (remove) return;
    RECT bounds{0, 0, 0, 0};
    GetBounds(&bounds);
    bounds.top -= 2;
    bounds.bottom += 2;
    phantom_ = std::make_unique<CDropPhantom>();
    if (!phantom_->Create(bounds, target_, false)) {
      phantom_.reset();
      return;
    }
    phantom_->UpdateWindow();
    return;
  }
  HDC screen = ::GetDC(nullptr);
  DrawInverted(CDC::FromHandle(screen));
  ::ReleaseDC(nullptr, screen);
}

void DockOutline::DrawInverted(CDC* dc) const {
  SaveDCGuard guard(dc);
  dc->SetROP2(R2_NOT);
  CPen pen(PS_SOLID, penWidth, RGB(0, 0, 0));
  dc->SelectObject(&pen);
  if (drawSecond) DrawPolyline(dc, second);
  if (!::IsRectEmpty(&rect) && !suppressFill) {
    HGDIOBJ old = ::SelectObject(dc->m_hDC, HalftoneBrush());
    dc->PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
    ::SelectObject(dc->m_hDC, old);
  }
  DrawPolyline(dc, outline);
}
