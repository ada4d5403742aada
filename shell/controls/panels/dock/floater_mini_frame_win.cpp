// The left caption strip of a floating frame whose panel lays out as a
// single row: the strip moves the frame, its small close box hides it, and
// either returns the activation to the document frame.
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"

// The client-size handler works out outline_ and strip_, and the hit test and the painting read
// them, so a change to that arithmetic moves all three. Apart from WM_NCACTIVATE, each handler
// hands its message on unchanged while the dock isn't laid out as a row.
BEGIN_MESSAGE_MAP(CFloaterMiniFrameWin, CFloaterMiniFrame)
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeStrip)
ON_MESSAGE(WM_NCHITTEST, OnNcHitTestStrip)
ON_MESSAGE(WM_NCPAINT, OnNcPaintStrip)
ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownStrip)
ON_MESSAGE(WM_NCLBUTTONUP, OnNcLButtonUpStrip)
ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMoveStrip)
ON_MESSAGE(WM_NCACTIVATE, OnNcActivateStrip)
END_MESSAGE_MAP()

namespace {

int SmallCaption() { return GetSystemMetrics(SM_CYSMCAPTION); }

// LineTo leaves out its end point, so a line stops one pixel short of `to`. The old pen goes back
// before `pen` is destroyed, because GDI can't delete an object that is still selected.
void Line(CDC* dc, COLORREF colour, POINT from, POINT to) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(from.x, from.y);
  dc->LineTo(to.x, to.y);
  dc->SelectObject(old);
}

}  // namespace

// A sizing border is tested first because a frame can carry the caption bits as well, and its
// border has the sizing metrics.
SIZE CFloaterMiniFrameWin::Borders() const {
  const DWORD style = GetStyle();
  if (style & WS_THICKFRAME) return SIZE{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
  if (style & (WS_CAPTION | WS_DLGFRAME)) return SIZE{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
  return SIZE{0, 0};
}

// In window coordinates. With 4-pixel borders and a 17-pixel caption this is 6, 6, 18, 16. The
// offsets 2, c - 3 and c - 5 are those of the outer lines in DrawCloseBox, so the two must change
// together.
RECT CFloaterMiniFrameWin::GetCloseBoxRect() const {
  const SIZE f = Borders();
  const int c = SmallCaption();
  return RECT{f.cx + 2, f.cy + 2, f.cx + c - 3, f.cy + c - 5};
}

// The message's data begins with the proposed window rectangle in both of its forms, so WPARAM
// isn't needed. A window at 100, 50, 300, 110 with 4-pixel borders and a 17-pixel caption gets the
// client area 121, 54, 296, 106 and, relative to the window, the strip 4, 4, 21, 56.
LRESULT CFloaterMiniFrameWin::OnNcCalcSizeStrip(WPARAM, LPARAM rects) {
  if (!IsHorizontal()) return Default();
  RECT* proposed = reinterpret_cast<RECT*>(rects);
  const RECT window = *proposed;
  const SIZE f = Borders();
  const int c = SmallCaption();
  RECT inner{window.left + f.cx, window.top + f.cy, window.right - f.cx, window.bottom - f.cy};
  // A very low frame still gets f.cy + c of inner height, 21 in the example above, so the strip
  // keeps room for the close box even if that reaches past the window's lower edge.
  if (inner.bottom - inner.top < f.cy + c) inner.bottom = inner.top + f.cy + c;
  outline_ = RECT{inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1};
  strip_ = RECT{inner.left, inner.top, inner.left + c, inner.bottom};
  ::OffsetRect(&outline_, -window.left, -window.top);
  ::OffsetRect(&strip_, -window.left, -window.top);
  *proposed = RECT{inner.left + c, inner.top, inner.right, inner.bottom};
  return 0;
}

// The close box lies inside the strip, so it has to be tested first. What neither covers, such as
// the sizing borders, is left to the base class.
LRESULT CFloaterMiniFrameWin::OnNcHitTestStrip(WPARAM wParam, LPARAM point) {
  if (!IsHorizontal()) return CMiniFrameWnd::OnNcHitTest(wParam, point);
  RECT window;
  GetWindowRect(&window);
  // The signed macros matter: screen coordinates are negative on a monitor left of or above the
  // primary one.
  const POINT at{GET_X_LPARAM(point) - window.left, GET_Y_LPARAM(point) - window.top};
  const RECT close = GetCloseBoxRect();
  if (::PtInRect(&close, at)) return HTCLOSE;
  if (::PtInRect(&strip_, at)) return HTCAPTION;
  return CMiniFrameWnd::OnNcHitTest(wParam, point);
}

LRESULT CFloaterMiniFrameWin::OnNcPaintStrip(WPARAM, LPARAM) {
  if (!IsHorizontal()) return Default();
  if (!IsWindowVisible()) return 0;
  // The whole frame is drawn here: the layer draws either its own frame or
  // the window's, not both.
  CWindowDC dc(this);
  RECT window;
  GetWindowRect(&window);
  // A window DC has its origin at the window's corner, the same origin outline_ and strip_ use.
  // This fill must come first, since it would paint over everything drawn below.
  const RECT all{0, 0, window.right - window.left, window.bottom - window.top};
  dc.FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));
  dc.Draw3dRect(&all, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  {
    // Rectangle leaves out its right and bottom edges, so with outline_ one pixel larger on each
    // side the lines run just around the inner area. The null brush keeps it from filling.
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(outline_.left, outline_.top, outline_.right, outline_.bottom);
    dc.MoveTo(strip_.right, strip_.top);
    dc.LineTo(strip_.right, strip_.bottom);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }
  dc.FillSolidRect(&strip_, GetSysColor(COLOR_ACTIVECAPTION));
  const SIZE f = Borders();
  DrawCloseBox(&dc, POINT{f.cx, f.cy}, SmallCaption());
  return 0;
}

// `at` is the strip's corner and c the small caption height. With c = 17 the outer lines run from
// 2, 2 to 14, 12, the inner ones from 3, 3 to 13, 11, and the face fills what they enclose.
void CFloaterMiniFrameWin::DrawCloseBox(CDC* dc, POINT at, int c) {
  auto p = [&](int x, int y) { return POINT{at.x + x, at.y + y}; };
  RECT face{at.x + 4, at.y + 4, at.x + c - 4, at.y + c - 6};
  dc->FillSolidRect(&face, GetSysColor(COLOR_BTNFACE));
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  Line(dc, highlight, p(2, c - 5), p(2, 2));
  Line(dc, highlight, p(2, 2), p(c - 3, 2));
  Line(dc, frame, p(c - 3, 2), p(c - 3, c - 5));
  Line(dc, frame, p(c - 3, c - 5), p(1, c - 5));
  // Each stroke of the cross is drawn twice, one pixel apart, to make it two pixels wide. Because
  // end points aren't drawn, both strokes cover rows 5 to 9 when c is 17.
  Line(dc, frame, p(5, 5), p(c - 7, c - 7));
  Line(dc, frame, p(6, 5), p(c - 6, c - 7));
  Line(dc, frame, p(5, c - 8), p(c - 7, 4));
  Line(dc, frame, p(6, c - 8), p(c - 6, 4));
  const COLORREF light = GetSysColor(COLOR_3DLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  Line(dc, light, p(3, c - 7), p(3, 3));
  Line(dc, light, p(3, 3), p(c - 4, 3));
  Line(dc, shadow, p(c - 4, 3), p(c - 4, c - 6));
  Line(dc, shadow, p(c - 4, c - 6), p(2, c - 6));
}

void CFloaterMiniFrameWin::ReturnActivation() {
  if (CFloaterContainer* single = GetDock() ? GetDock()->GetSingleContainer() : nullptr) single->ActivateMainFrame();
}

// A press on the close box isn't passed on, so the system's own button tracking doesn't start and
// the release arrives at OnNcLButtonUpStrip. A press on the strip starts the system's move loop
// inside Default, so the activation goes back only when the drag is over.
LRESULT CFloaterMiniFrameWin::OnNcLButtonDownStrip(WPARAM hit, LPARAM) {
  if (!IsHorizontal()) return Default();
  if (hit != HTCLOSE) {
    CFloaterContainer* single = GetDock() ? GetDock()->GetSingleContainer() : nullptr;
    CFloaterFrame* panel = single ? single->GetActivePanel() : nullptr;
    const bool keepsActivation = panel && panel->SuppressCloseActivation();
    Default();
    if (hit == HTCLOSE && keepsActivation) return 0;
  }
  ReturnActivation();
  return 0;
}

// Closing happens on release. SendMessage returns only once WM_CLOSE has been handled, and the
// activation is returned after that. A release elsewhere raises the frame without activating it.
LRESULT CFloaterMiniFrameWin::OnNcLButtonUpStrip(WPARAM hit, LPARAM) {
  if (!IsHorizontal()) return Default();
  if (hit == HTCLOSE) {
    SendMessage(WM_CLOSE);
  } else {
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    Default();
  }
  ReturnActivation();
  return 0;
}

LRESULT CFloaterMiniFrameWin::OnNcMouseMoveStrip(WPARAM hit, LPARAM) {
  if (IsHorizontal() && hit == HTCLOSE) return 0;
  return Default();
}

// A caption bar always looks active: the frame belongs to the program's
// window that has the activation.
LRESULT CFloaterMiniFrameWin::OnNcActivateStrip(WPARAM active, LPARAM lParam) {
  // As a row the frame passes the true state on, since OnNcPaintStrip uses the active caption
  // colour regardless. Returning TRUE lets a deactivation go ahead.
  CMiniFrameWnd::OnNcActivateMini(IsHorizontal() ? active : TRUE, lParam);
  return TRUE;
}
