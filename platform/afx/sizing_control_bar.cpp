/*
 * Lets the user resize a control bar by dragging an edge, and tells the frame's layout how large
 * the bar wants to be. Hit testing finds the edge under the mouse, a press on it starts tracking
 * with the mouse captured, and each move changes the stored size for the current docking direction
 * and lays the frame out again. The layout then reads that size back through CalcFixedLayout. The
 * button coming up applies the last position and ends the tracking.
 */
#include "platform/afx/sizing_control_bar.h"

#include <algorithm>

#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CSizingControlBar, CControlBar)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeBar)
ON_MESSAGE(WM_NCHITTEST, OnNcHitTestBar)
ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownBar)
END_MESSAGE_MAP()

BOOL CSizingControlBar::Create(LPCTSTR title, CWnd* parent, UINT id, DWORD style) {
  // The CBRS bits are kept in the bar and taken out of the window style, where the same bits would
  // mean something else.
  m_dwStyle = style & CBRS_ALL;
  const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  return CreateEx(0, nullptr, title, windowStyle, 0, 0, m_szFloat.cx, m_szFloat.cy, parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

bool CSizingControlBar::IsHorzDocked() const {
  return m_nDockBarID == AFX_IDW_DOCKBAR_TOP || m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
}

CSize CSizingControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Docked, the bar runs the whole length of its dock bar.
  LONG length = 0;
  if (CWnd* parent = GetParent(); parent && parent->m_hWnd) {
    RECT r;
    parent->GetClientRect(&r);
    length = bHorz ? r.right - r.left : r.bottom - r.top;
  }
  // A stretched bar asks for a length beyond that of a real dock bar, in place of the measured
  // one.
  if (bStretch) length = 32767;
  // The length follows the dock bar and the thickness follows the stored size, neither below its
  // minimum. In a parent 800 wide, the default sizes give 800 by 200.
  if (bHorz) return CSize(std::max<LONG>(length, m_szMinHorz.cx), std::max(m_szHorz.cy, m_szMinHorz.cy));
  return CSize(std::max(m_szVert.cx, m_szMinVert.cx), std::max<LONG>(length, m_szMinVert.cy));
}

bool CSizingControlBar::GetEdgeRect(const RECT& window, UINT hit, RECT* edge) {
  *edge = window;
  switch (hit) {
    case HTLEFT:
      if (!(m_dwEdgeStyle & kSizingEdgeLeft)) return false;
      // With the default edge of 5, a window from x 100 to 300 has its left edge at 100 to 105.
      edge->right = edge->left + m_cxEdge;
      return true;
    case HTRIGHT:
      if (!(m_dwEdgeStyle & kSizingEdgeRight)) return false;
      edge->left = edge->right - m_cxEdge;
      return true;
    case HTTOP:
      if (!(m_dwEdgeStyle & kSizingEdgeTop)) return false;
      edge->bottom = edge->top + m_cxEdge;
      return true;
    case HTBOTTOM:
      if (!(m_dwEdgeStyle & kSizingEdgeBottom)) return false;
      edge->top = edge->bottom - m_cxEdge;
      return true;
    default: return false;
  }
}

void CSizingControlBar::NcCalcClient(RECT* rect, UINT) {
  if (!(m_dwEdgeStyle & kSizingEdgeShow)) return;
  if (m_dwEdgeStyle & kSizingEdgeLeft) rect->left += m_cxEdge;
  if (m_dwEdgeStyle & kSizingEdgeRight) rect->right -= m_cxEdge;
  if (m_dwEdgeStyle & kSizingEdgeTop) rect->top += m_cxEdge;
  if (m_dwEdgeStyle & kSizingEdgeBottom) rect->bottom -= m_cxEdge;
}

LRESULT CSizingControlBar::OnNcCalcSizeBar(WPARAM, LPARAM rect) {
  // For either value of wParam, lParam points at memory that begins with the window rectangle, so
  // one cast serves both.
  NcCalcClient(reinterpret_cast<RECT*>(rect), m_nDockBarID);
  return 0;
}

UINT CSizingControlBar::EdgeHitTest(POINT screen) {
  RECT window;
  GetWindowRect(&window);
  // Where two edges meet at a corner, the first in this order wins, so left and right come before
  // top and bottom.
  for (UINT hit : {HTLEFT, HTRIGHT, HTTOP, HTBOTTOM}) {
    RECT edge;
    if (GetEdgeRect(window, hit, &edge) && ::PtInRect(&edge, screen)) return hit;
  }
  return HTCLIENT;
}

LRESULT CSizingControlBar::OnNcHitTestBar(WPARAM, LPARAM point) {
  return EdgeHitTest(POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)});
}

LRESULT CSizingControlBar::OnNcLButtonDownBar(WPARAM hit, LPARAM point) {
  if (hit == HTLEFT || hit == HTRIGHT || hit == HTTOP || hit == HTBOTTOM) {
    StartTracking(static_cast<UINT>(hit), POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)});
  }
  // Handled without the default, so the system's own sizing does not start.
  return 0;
}

void CSizingControlBar::StartTracking(UINT hit, POINT screen) {
  tracking_ = true;
  trackHit_ = hit;
  // Kept in screen coordinates, because the bar's client origin can move while its left or top
  // edge is dragged.
  trackStart_ = screen;
  trackStartSize_ = IsHorzDocked() ? m_szHorz : m_szVert;
  SetCapture();
}

void CSizingControlBar::StopTracking() {
  if (!tracking_) return;
  // Cleared before the capture is released, since the release sends a message to this window at
  // once.
  tracking_ = false;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CSizingControlBar::TrackTo(POINT screen) {
  const LONG dx = screen.x - trackStart_.x;
  const LONG dy = screen.y - trackStart_.y;
  // Worked out from the starting size and not from the last move, so a drag past the minimum does
  // not build up an error. Dragging the left edge 30 to the left gives dx = -30, and 200 becomes
  // 230.
  CSize size = trackStartSize_;
  switch (trackHit_) {
    case HTLEFT: size.cx -= dx; break;
    case HTRIGHT: size.cx += dx; break;
    case HTTOP: size.cy -= dy; break;
    case HTBOTTOM: size.cy += dy; break;
    default: return;
  }
  if (IsHorzDocked()) {
    // Only the thickness is stored; the length comes from the dock bar.
    m_szHorz.cy = std::max(size.cy, m_szMinHorz.cy);
  } else {
    m_szVert.cx = std::max(size.cx, m_szMinVert.cx);
  }
  RelayoutFrame();
}

void CSizingControlBar::RelayoutFrame() {
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
}

void CSizingControlBar::OnMouseMove(UINT flags, CPoint point) {
  if (!tracking_) return CControlBar::OnMouseMove(flags, point);
  POINT screen = point;
  ClientToScreen(&screen);
  TrackTo(screen);
}

void CSizingControlBar::OnLButtonUp(UINT flags, CPoint point) {
  if (!tracking_) return CControlBar::OnLButtonUp(flags, point);
  POINT screen = point;
  ClientToScreen(&screen);
  TrackTo(screen);
  StopTracking();
}
