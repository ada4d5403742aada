/*
 * Runs a splitter bar as a child window laid over its marker. CreateOnMarker fixes the axis and
 * makes the window, and FindNeighbours records the windows that bound a drag. Mouse messages then
 * pass through ToParent into MoveTo, which clamps the position, moves bar and marker together and
 * reports the new ratio to the callback. The neighbours are kept as handles and their rectangles
 * are read afresh at each move, so FindNeighbours has to run before a drag for them to count, and
 * again when the set of markers changes.
 */
#include "shell/dialogs/layout/splitter_ctrl.h"

#include <climits>

#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/layout/layout_markers.h"

BEGIN_MESSAGE_MAP(CSplitterCtrl, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_PAINT()
END_MESSAGE_MAP()

CSplitterCtrl::CSplitterCtrl(SplitterCallback* callback, HWND marker) : callback_(callback), marker_(marker) {}

BOOL CSplitterCtrl::CreateOnMarker() {
  const RECT r = ChildRectInParent(marker_);
  // The axis is settled once, from the marker's shape: a marker 4 wide and 200 tall gives a bar
  // that moves sideways.
  vertical_ = r.right - r.left < r.bottom - r.top;
  if (!Create(nullptr, u"SplitterCtrl", WS_CHILD | WS_VISIBLE, r, CWnd::FromHandle(::GetParent(marker_)),
              static_cast<UINT>(-1))) {
    return FALSE;
  }
  ShowWindow(SW_SHOW);
  cursor_ = ::LoadCursorW(nullptr, vertical_ ? IDC_SIZEWE : IDC_SIZENS);
  ::ShowWindow(marker_, SW_HIDE);
  return TRUE;
}

void CSplitterCtrl::FindNeighbours() {
  prevNeighbour_ = nextNeighbour_ = nullptr;
  const HWND parent = ::GetParent(m_hWnd);
  const RECT bar = ChildRectInParent(m_hWnd);
  // The whole client extent is searched, however large the window.
  int bestLow = 0;
  int bestHigh = INT_MAX;
  // The bar's own marker is among these children but shares the bar's rectangle, so neither strict
  // comparison below can pick it.
  for (HWND b = ::GetWindow(parent, GW_CHILD); b; b = ::GetWindow(b, GW_HWNDNEXT)) {
    const LayoutMarkerKind kind = ClassifyLayoutChild(b);
    const RECT r = ChildRectInParent(b);
    const bool sameOrientation = IsHorizontalLine(r) == IsHorizontalLine(bar);
    // Blocks bound a bar of either orientation, lines only one that runs the same way.
    const bool qualifies =
        ((kind == kMarkerAnchor || kind == kMarkerSplitter) && sameOrientation) || kind == kMarkerSplitterBlock;
    if (!qualifies) continue;
    if (vertical_) {
      // Only what overlaps the bar along its length can stand in its way.
      if (!(bar.bottom > r.top && bar.top < r.bottom)) continue;
      if (bar.left > r.right && r.right > bestLow) {
        prevNeighbour_ = b;
        bestLow = r.right;
      } else if (bar.right < r.left && r.left < bestHigh) {
        nextNeighbour_ = b;
        bestHigh = r.left;
      }
    } else {
      if (!(bar.right > r.left && bar.left < r.right)) continue;
      if (bar.top > r.bottom && r.bottom > bestLow) {
        prevNeighbour_ = b;
        bestLow = r.bottom;
      } else if (bar.bottom < r.top && r.top < bestHigh) {
        nextNeighbour_ = b;
        bestHigh = r.top;
      }
    }
  }
}

int CSplitterCtrl::ToParent(CPoint point) const {
  POINT p{point.x, point.y};
  ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), &p, 1);
  return vertical_ ? p.x : p.y;
}

void CSplitterCtrl::MoveTo(int p) {
  const HWND parent = ::GetParent(m_hWnd);
  RECT client{};
  ::GetClientRect(parent, &client);
  const RECT old = ChildRectInParent(m_hWnd);
  const int half = vertical_ ? (old.right - old.left) / 2 : (old.bottom - old.top) / 2;
  int low = 0;
  int high = vertical_ ? client.right : client.bottom;
  if (prevNeighbour_) {
    const RECT r = ChildRectInParent(prevNeighbour_);
    low = vertical_ ? r.right : r.bottom;
  }
  if (nextNeighbour_) {
    const RECT r = ChildRectInParent(nextNeighbour_);
    high = vertical_ ? r.left : r.top;
  }
  if (p < low + half) p = low + half;
  // This clamp comes last, so the far bound wins when the gap is narrower than the bar.
  if (p > high - half) p = high - half;
  RECT moved = old;
  const int extent = vertical_ ? client.right : client.bottom;
  if (vertical_) {
    moved.left = p - half;
    moved.right = p + half;
  } else {
    moved.top = p - half;
    moved.bottom = p + half;
  }
  // The near edge is measured, not the middle: a bar 6 wide dragged to 103 in a client 400 wide
  // has half 3 and reports 100 / 400 = 0.25.
  const float ratio = extent > 0 ? static_cast<float>(p - half) / static_cast<float>(extent) : 0.0f;
  ::MoveWindow(m_hWnd, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top, FALSE);
  ::MoveWindow(marker_, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top, FALSE);
  ::InvalidateRect(parent, &old, TRUE);
  ::InvalidateRect(parent, &moved, TRUE);
  if (callback_) callback_->SplitterMoved(marker_, ratio, true);
}

void CSplitterCtrl::OnLButtonDown(UINT, CPoint) {
  // Capture keeps the moves coming when the pointer outruns the narrow bar.
  SetCapture();
  dragging_ = true;
}

void CSplitterCtrl::OnMouseMove(UINT, CPoint point) {
  if (dragging_) MoveTo(ToParent(point));
}

void CSplitterCtrl::OnLButtonUp(UINT, CPoint point) {
  if (!dragging_) return;
  MoveTo(ToParent(point));
  ::ReleaseCapture();
  dragging_ = false;
}

BOOL CSplitterCtrl::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(cursor_);
  return TRUE;
}

void CSplitterCtrl::OnPaint() {
  CPaintDC dc(this);
  RECT r{};
  GetClientRect(&r);
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  dc.FillSolidRect(&inner, RGB(192, 192, 192));
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
  CPen* old = dc.SelectObject(&white);
  dc.MoveTo(r.left, r.bottom);
  dc.LineTo(r.left, r.top);
  dc.LineTo(r.right - 1, r.top);
  // LineTo leaves out its end point, so the grey line starts on the top right corner pixel that
  // the white one left.
  dc.SelectObject(&grey);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.left + 1, r.bottom - 1);
  dc.SelectObject(old);
}
