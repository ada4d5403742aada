// Transient feedback of the ruler, drawn by inversion straight onto the
// window so that moving the mouse never repaints the strips: the track
// marks that follow the mouse and the crosshair of an origin drag.
#include "platform/afx/window_dc.h"
#include "platform/win/windows/window_state.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

// The brush is made on first use and kept for the process. A failed creation is kept as null too,
// which DrawTrackMarks answers with solid inversion.
HBRUSH RulerHalftoneBrush() {
  static const HBRUSH brush = ::CreateHalftoneBrush();
  return brush;
}

// Near the client's edge an arm of the crosshair can get a left past its right; such a rectangle
// is skipped.
void InvertRulerRect(CDC& dc, int left, int top, int right, int bottom) {
  if (left >= right || top >= bottom) return;
  const RECT r{left, top, right, bottom};
  dc.InvertRect(&r);
}

}  // namespace

// Inversion undoes itself, so a second call with the same point and the same strip sizes takes the
// marks away again.
void CRulerWnd::DrawTrackMarks(int x, int y) {
  CClientDC dc(this);
  const HBRUSH halftone = RulerHalftoneBrush();
  if (!halftone) {
    InvertRulerRect(dc, x, 0, x + 1, horzRulerHeight);
    InvertRulerRect(dc, 0, y, vertRulerWidth, y + 1);
    return;
  }
  // With a frame the marks start below and right of its two lines. On 16 pixel strips they cover
  // pixels 2 to 15.
  const int inset = drawFrame ? 2 : 0;
  const HGDIOBJ previous = dc.SelectObject(halftone);
  // The brush origin follows the parity of the position, so the mark meets the same phase of the
  // halftone wherever it stands: at x = 37 the origin is 1 and pattern column 36 is used, an even
  // one as at x = 36.
  POINT oldOrigin{};
  ::SetBrushOrgEx(dc.m_hDC, x & 1, 0, &oldOrigin);
  dc.PatBlt(x, inset, 1, horzRulerHeight - inset, PATINVERT);
  ::SetBrushOrgEx(dc.m_hDC, 0, y & 1, nullptr);
  dc.PatBlt(inset, y, vertRulerWidth - inset, 1, PATINVERT);
  ::SetBrushOrgEx(dc.m_hDC, oldOrigin.x, oldOrigin.y, nullptr);
  dc.SelectObject(previous);
}

// The corner point (0, 0) is never in the content area, so passing it takes the marks away without
// drawing new ones.
void CRulerWnd::SetTrackPos(int x, int y) {
  if (!WindowExists()) return;
  if (visible && InContentArea(trackX, trackY)) DrawTrackMarks(trackX, trackY);
  trackX = x;
  trackY = y;
  if (visible && InContentArea(trackX, trackY)) DrawTrackMarks(trackX, trackY);
}

// The four arms and the centre pixel do not overlap, since a pixel inverted twice would vanish. At
// y = 80 with a gap of 9 the upper arm ends at row 70 and the lower one starts at row 89.
void CRulerWnd::DrawCrosshair(int x, int y) {
  CClientDC dc(this);
  const RECT client = ClientRect();
  InvertRulerRect(dc, x, 0, x + 1, y - crosshairGap);
  InvertRulerRect(dc, x + crosshairGap, y, client.right, y + 1);
  InvertRulerRect(dc, x, y + crosshairGap, x + 1, client.bottom);
  InvertRulerRect(dc, 0, y, x - crosshairGap, y + 1);
  InvertRulerRect(dc, x, y, x + 1, y + 1);
}

void CRulerWnd::SetCrosshairPos(int x, int y) {
  if (!WindowExists()) return;
  if (InContentArea(crosshairX, crosshairY)) DrawCrosshair(crosshairX, crosshairY);
  crosshairX = x;
  crosshairY = y;
  if (InContentArea(crosshairX, crosshairY)) DrawCrosshair(crosshairX, crosshairY);
}

// Pending painting is finished before the first crosshair is inverted; paint arriving over a drawn
// crosshair would make its erasing leave marks behind. The flag is set by then, so OnPaint does
// not bring the track marks back.
void CRulerWnd::BeginOriginDrag() {
  SetCapture();
  isDragging = TRUE;
  SetTrackPos(0, 0);
  UpdateWindow();
  savedCursor = ::SetCursor(::LoadCursorW(nullptr, IDC_CROSS));
}

void CRulerWnd::EndOriginDrag(BOOL commit) {
  if (!isDragging) return;
  // Cleared first: giving up the capture may bring a mouse move here again.
  isDragging = FALSE;
  ::ReleaseCapture();
  // Kept before the crosshair is erased, because that resets both fields to 0.
  const POINT dropped{crosshairX, crosshairY};
  SetCrosshairPos(0, 0);
  ::SetCursor(savedCursor);
  savedCursor = nullptr;
  // Dropping at x = 100 with a strip of 14 and a gap of 1 gives the origin 14 + 1 - 100 = -85.
  // Value 0 is then drawn 85 pixels beyond the content edge at 15, which is 100 again.
  if (commit && InContentArea(dropped.x, dropped.y))
    SetOrigin(vertRulerWidth + gap - dropped.x, horzRulerHeight + gap - dropped.y, TRUE);
  if (WindowExists()) TrackCursor();
}

void CRulerWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!isDragging && InCornerBox(point)) {
    BeginOriginDrag();
    return;
  }
  CViewContainer::OnLButtonDown(nFlags, point);
}

// The drop point is where the last mouse move left the crosshair, not the point of release. A
// plain click in the corner box therefore leaves it at (0, 0) and changes nothing.
void CRulerWnd::OnLButtonUp(UINT, CPoint) { EndOriginDrag(TRUE); }

void CRulerWnd::OnLButtonDblClk(UINT, CPoint point) {
  EndOriginDrag(FALSE);
  if (InCornerBox(point)) ResetOrigin(TRUE);
}

void CRulerWnd::OnMouseMove(UINT, CPoint point) {
  if (!isDragging) {
    SetTrackPos(point.x, point.y);
    return;
  }
  // Without the capture the drag was interrupted, so it ends and the origin stays.
  if (CWnd::GetCapture() != this) {
    EndOriginDrag(FALSE);
    return;
  }
  ::SetCursor(InContentArea(point.x, point.y) ? nullptr : ::LoadCursorW(nullptr, IDC_CROSS));
  SetCrosshairPos(point.x, point.y);
}

LRESULT CRulerWnd::OnRulerCancelMode(WPARAM, LPARAM) {
  EndOriginDrag(FALSE);
  return 0;
}
