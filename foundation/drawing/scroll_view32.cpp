/*
 * Scrolls a window over a document whose pixel size may exceed what a bar can hold. The bars
 * themselves store where the view stands: dividing a bar position by the axis's scale gives
 * document pixels, and a scroll sets the bar, reads it back and shifts the pixels by the
 * difference. UpdateBars derives ranges and scales from the sizes a subclass fills in, so it must
 * run after those change; resizing and mode changes run it too. Scroll messages and the wheel meet
 * in OnScrollBy, and painting gives the DC the position before DrawView runs.
 */
#include "foundation/drawing/scroll_view32.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/afx/window_dc.h"
#include "platform/win/input/caret.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/system_info.h"

IMPLEMENT_DYNAMIC(CScrollView32, CView)

BEGIN_MESSAGE_MAP(CScrollView32, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

constexpr int kBarRange = 32767;

// The program image declares subsystem version 4.0.
constexpr int kImageSubsystemVersion = 4;

// Set by the first view made: newer systems draw bars one pixel wider than
// the metric says.
bool widerBars = false;
bool widerBarsKnown = false;

// Products and quotients with a scale go to the nearest integer, halves up.
int Round(double value) {
  const double r = std::floor(value + 0.5);
  // Clamped before the cast, since casting a double outside int's range is undefined. Halves go up
  // for negatives too: 2.5 gives 3 and -2.5 gives -2.
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

// Compares names along the runtime class chain, so a class derived from the splitter counts as one
// as well.
bool IsSplitter(const CWnd* wnd) {
  for (const CRuntimeClass* c = wnd->GetRuntimeClass(); c; c = c->m_pBaseClass) {
    if (std::strcmp(c->m_lpszClassName, "CSplitterWnd") == 0) return true;
  }
  return false;
}

}  // namespace

CScrollView32::CScrollView32() {
  if (!widerBarsKnown) {
    // GetVersion keeps the major version in the low byte of its low word. Both the system and the
    // image must reach 4 for the extra pixel.
    widerBars = LOBYTE(LOWORD(GetVersion())) >= 4 && kImageSubsystemVersion >= 4;
    widerBarsKnown = true;
  }
}

// The last position that still shows a full page: a 5000-pixel document in a 500-pixel client has
// maximum 4999 and page 500, so 4999 - 499 = 4500. A page of 0 takes nothing off. If the info
// cannot be read, the plain range maximum is returned.
int CScrollView32::GetScrollLimit(int bar) const {
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, bar, &si)) {
    int minimum = 0, maximum = 0;
    ::GetScrollRange(m_hWnd, bar, &minimum, &maximum);
    return maximum;
  }
  const int limit = si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
  return std::max(limit, 0);
}

void CScrollView32::GetScrollBarSizes(SIZE& sizeSb) const {
  sizeSb = SIZE{0, 0};
  const bool border = (GetStyle() & WS_BORDER) != 0;
  // The two corrections cancel out: a bordered view on a system with wider bars uses the metric as
  // it stands, and one without a border adds a pixel.
  const int adjust = (widerBars ? 1 : 0) - (border ? 1 : 0);
  if (!GetScrollBarCtrl(SB_VERT)) sizeSb.cx = GetSystemMetrics(SM_CXVSCROLL) + adjust;
  if (!GetScrollBarCtrl(SB_HORZ)) sizeSb.cy = GetSystemMetrics(SM_CYHSCROLL) + adjust;
}

BOOL CScrollView32::GetTrueClientSize(SIZE& size, SIZE& sizeSb) const {
  RECT client;
  GetClientRect(&client);
  size = SIZE{client.right, client.bottom};
  GetScrollBarSizes(sizeSb);
  const DWORD style = GetStyle();
  // The style bits tell whether a bar takes room now. Adding that room back gives UpdateBars the
  // same size whether or not the bars are showing, so its choice does not depend on its last one.
  if (sizeSb.cx != 0 && (style & WS_VSCROLL)) size.cx += sizeSb.cx;
  if (sizeSb.cy != 0 && (style & WS_HSCROLL)) size.cy += sizeSb.cy;
  return size.cx > sizeSb.cx && size.cy > sizeSb.cy;
}

POINT CScrollView32::GetDeviceScrollPosition() const {
  POINT pt{Round(::GetScrollPos(m_hWnd, SB_HORZ) / m_scaleX), Round(::GetScrollPos(m_hWnd, SB_VERT) / m_scaleY)};
  // A document smaller than the client gets a negative position, which puts its edge inside the
  // window: 100 pixels in a 300-pixel client give -100, so client x 100 is document x 0.
  if (m_bCenter) {
    RECT client;
    GetClientRect(&client);
    if (m_totalDev.cx < client.right) pt.x = -((client.right - m_totalDev.cx) / 2);
    if (m_totalDev.cy < client.bottom) pt.y = -((client.bottom - m_totalDev.cy) / 2);
  }
  return pt;
}

void CScrollView32::ScrollToDevicePosition(POINT pt) {
  const POINT old = GetDeviceScrollPosition();
  // A scaled bar holds positions a step apart: set again, a bar already
  // where it was asked to be could move by one.
  if (pt.x != old.x) ::SetScrollPos(m_hWnd, SB_HORZ, Round(pt.x * m_scaleX), TRUE);
  if (pt.y != old.y) ::SetScrollPos(m_hWnd, SB_VERT, Round(pt.y * m_scaleY), TRUE);
  // The pixels move as far as the position read back from the bars.
  const POINT now = GetDeviceScrollPosition();
  ScrollWindowOrChildren(old.x - now.x, old.y - now.y);
}

void CScrollView32::ScrollToPosition(POINT pt) {
  // The limits come in bar units and pt in document pixels, so the limits are divided by the scale
  // before clamping.
  const int limitX = Round(GetScrollLimit(SB_HORZ) / m_scaleX);
  const int limitY = Round(GetScrollLimit(SB_VERT) / m_scaleY);
  pt.x = std::clamp<LONG>(pt.x, 0, std::max(limitX, 0));
  pt.y = std::clamp<LONG>(pt.y, 0, std::max(limitY, 0));
  ScrollToDevicePosition(pt);
}

void CScrollView32::UpdateBars() {
  // Showing or hiding a bar changes the client size, which comes back through OnSize while this is
  // still running. The flag drops that inner call, and both ways out below must clear it.
  if (m_bInsideUpdate) return;
  m_bInsideUpdate = true;

  SIZE client = {0, 0};
  SIZE sizeSb = {0, 0};
  bool insideClient = true;
  RECT parentRect = {0, 0, 0, 0};
  HWND parent = ::GetParent(m_hWnd);
  // A parent that answers nonzero has supplied the rectangle to lay out in. The ranges worked out
  // below then leave out the bars' thickness.
  if (parent && ::SendMessageW(parent, WM_RECALCPARENT, 0, reinterpret_cast<LPARAM>(&parentRect)) != 0) {
    GetScrollBarSizes(sizeSb);
    client = SIZE{parentRect.right - parentRect.left, parentRect.bottom - parentRect.top};
    insideClient = false;
  } else if (!GetTrueClientSize(client, sizeSb)) {
    RECT rect;
    GetClientRect(&rect);
    // There is no room for both bars, so they are hidden, and the ranges and scales keep their
    // last values. An empty client does not even touch the bars.
    if (rect.right > 0 && rect.bottom > 0) {
      ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    }
    m_bInsideUpdate = false;
    return;
  }

  // Which bars are needed, and where the view must stand.
  SIZE range{m_totalDev.cx - client.cx, m_totalDev.cy - client.cy};
  POINT target = GetDeviceScrollPosition();
  // Each bar takes room from the other axis, so one need can create the other. With 17-pixel bars,
  // a 290 by 1000 document in a 300 by 500 client starts with ranges -10 and 500. The vertical bar
  // is needed, its width turns -10 into 7, so the horizontal bar is needed too, and the vertical
  // range grows to 517.
  bool needH = range.cx > 0;
  if (!needH) {
    target.x = 0;
  } else if (insideClient) {
    range.cy += sizeSb.cy;
  }
  bool needV = range.cy > 0;
  if (!needV) {
    target.y = 0;
  } else if (insideClient) {
    range.cx += sizeSb.cx;
  }
  if (needV && !needH && range.cx > 0) {
    needH = true;
    range.cy += sizeSb.cy;
  }
  if (range.cx > 0 && target.x >= range.cx) target.x = range.cx;
  if (range.cy > 0 && target.y >= range.cy) target.y = range.cy;

  if (needH) client.cy -= sizeSb.cy;
  if (needV) client.cx -= sizeSb.cx;
  if (m_scaleY < 1.0) target = GetDeviceScrollPosition();
  // This must run before the loop below replaces the scales: the bars still hold positions in the
  // old ones, and reading them with new scales would give another place in the document.
  ScrollToDevicePosition(target);

  const bool needed[2] = {needH, needV};
  const LONG totals[2] = {m_totalDev.cx, m_totalDev.cy};
  const LONG pages[2] = {client.cx, client.cy};
  const LONG targets[2] = {target.x, target.y};
  double* scales[2] = {&m_scaleX, &m_scaleY};
  // SB_HORZ is 0 and SB_VERT is 1, so the bar number also indexes the arrays above.
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    si.nPage = static_cast<UINT>(std::max<LONG>(pages[bar], 0));
    si.nMax = totals[bar] - 1;
    double scale = 1.0;
    // A maximum of 32767 still fits, so scaling starts at a total of 32769. For 100000 pixels and
    // a page of 500 the scale is (32767 - 500) / 99999, about 0.3227, and the maximum becomes
    // 32767 - 161 = 32606.
    if (totals[bar] - 1 > kBarRange) {
      scale = (kBarRange - static_cast<double>(si.nPage)) / (totals[bar] - 1);
      si.nMax = kBarRange - Round(scale * si.nPage);
    }
    *scales[bar] = scale;
    // The target is in document pixels, so it outlasts the change of scale and is converted afresh
    // here.
    si.nPos = Round(targets[bar] * scale);
    // Where the information cannot be set, the range alone is.
    auto apply = [&](BOOL redraw) {
      if (::IsWindow(m_hWnd)) {
        ::SetScrollInfo(m_hWnd, bar, &si, redraw);
      } else {
        ::SetScrollRange(m_hWnd, bar, 0, si.nMax, redraw);
      }
    };
    switch (m_barMode) {
      // Range and position are stored although the bar stays hidden, because scrolling by wheel,
      // keyboard or code still reads them from it.
      case kBarNever:
        apply(FALSE);
        ::ShowScrollBar(m_hWnd, bar, FALSE);
        break;
      case kBarAlways:
        ::ShowScrollBar(m_hWnd, bar, TRUE);
        apply(TRUE);
        break;
      case kBarWhenNeeded:
        if (needed[bar]) {
          ::ShowScrollBar(m_hWnd, bar, TRUE);
          apply(TRUE);
        } else {
          ::ShowScrollBar(m_hWnd, bar, FALSE);
        }
        break;
      default: break;
    }
  }
  m_bInsideUpdate = false;
}

int CScrollView32::SetBarMode(int mode) {
  const int previous = m_barMode;
  m_barMode = mode;
  // Without a window the mode is only stored, and a later UpdateBars applies it.
  if (!m_bInsideUpdate && m_hWnd) UpdateBars();
  return previous;
}

void CScrollView32::ClientToDocPoints(POINT* points, int count) const {
  const POINT pos = GetDeviceScrollPosition();
  for (int i = 0; i < count; ++i) {
    points[i].x += pos.x;
    points[i].y += pos.y;
  }
}

void CScrollView32::DocToClientPoints(POINT* points, int count) const {
  const POINT pos = GetDeviceScrollPosition();
  for (int i = 0; i < count; ++i) {
    points[i].x -= pos.x;
    points[i].y -= pos.y;
  }
}

void CScrollView32::ClientToDocRect(RECT& rect) const {
  const POINT pos = GetDeviceScrollPosition();
  ::OffsetRect(&rect, pos.x, pos.y);
}

BOOL CScrollView32::GetCursorPosDoc(POINT& pt) const {
  const BOOL ok = ::GetCursorPos(&pt);
  // The cursor arrives in screen coordinates and must become client coordinates before the scroll
  // position can be added.
  ScreenToClient(&pt);
  ClientToDocPoints(&pt, 1);
  return ok;
}

void CScrollView32::SetCaretPosDoc(int x, int y) const {
  const POINT pos = GetScrollPosition();
  ::SetCaretPos(x - pos.x, y - pos.y);
}

void CScrollView32::InvalidateLogicalRect(const RECT* rect, BOOL erase) {
  if (!rect) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
    return;
  }
  RECT device = *rect;
  const POINT pos = GetScrollPosition();
  ::OffsetRect(&device, -pos.x, -pos.y);
  ::InvalidateRect(m_hWnd, &device, erase);
}

void CScrollView32::GetLogicalClientRect(RECT& rect) const {
  GetClientRect(&rect);
  const POINT pos = GetScrollPosition();
  ::OffsetRect(&rect, pos.x, pos.y);
}

BOOL CScrollView32::GetLogicalUpdateRect(RECT& rect, BOOL erase) const {
  const BOOL any = ::GetUpdateRect(m_hWnd, &rect, erase);
  const POINT pos = GetScrollPosition();
  ::OffsetRect(&rect, pos.x, pos.y);
  return any;
}

void CScrollView32::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
  // The outside adjustment counts only the edges of the extended style. The other one uses the
  // window's own style and masks out the client edge, so that edge adds nothing to the size.
  if (nAdjustType == adjustOutside) {
    ::AdjustWindowRectEx(lpClientRect, 0, FALSE, GetExStyle());
  } else {
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, GetExStyle() & ~WS_EX_CLIENTEDGE);
  }
}

void CScrollView32::PrepareDC32(CDC32* dc, CPrintInfo* info) {
  if (m_nMapMode != 0) dc->SetMapMode(m_nMapMode);
  dc->SetViewportOrg(0, 0);
  // The viewport stays at zero because the position travels in the DC's own origin; using both
  // would shift the drawing twice. When printing, the origin is left alone, so the scroll position
  // does not move the output.
  if (!dc->m_bPrinting) dc->SetOrigin(GetScrollPosition());
  CView::OnPrepareDC(dc, info);
}

void CScrollView32::OnDraw(CDC* pDC) {
  // DrawView needs the 32-bit DC, so a DC of another class draws nothing.
  if (auto* dc = dynamic_cast<CDC32*>(pDC)) DrawView(dc);
}

void CScrollView32::OnPaint() {
  CPaintDC32 dc(this);
  PrepareDC32(&dc, nullptr);
  OnDraw(&dc);
}

void CScrollView32::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}

void CScrollView32::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  OnScroll(MAKEWORD(static_cast<BYTE>(nSBCode), 0xFF), nPos, TRUE);
}

void CScrollView32::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  OnScroll(MAKEWORD(0xFF, static_cast<BYTE>(nSBCode)), nPos, TRUE);
}

BOOL CScrollView32::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  auto axis = [&](int bar, UINT code, double scale, LONG lineSize, LONG pageSize) -> long long {
    const int barPos = ::GetScrollPos(m_hWnd, bar);
    const int current = Round(barPos / scale);
    // Steps are counted in bar units and are at least 1, since a 1-pixel line at scale 0.3227
    // would round to 0 and never move. A 20-pixel line at that scale is 6 units, about 19 pixels.
    const int line = std::max(Round(lineSize * scale), 1);
    const int page = std::max(Round(pageSize * scale), 1);
    long long next = current;
    switch (code) {
      case SB_LINEUP: next = Round((barPos - line) / scale); break;
      case SB_LINEDOWN: next = Round((barPos + static_cast<double>(line)) / scale); break;
      case SB_PAGEUP: next = Round((barPos - page) / scale); break;
      case SB_PAGEDOWN: next = Round((barPos + static_cast<double>(page)) / scale); break;
      case SB_THUMBTRACK: next = Round(static_cast<double>(nPos) / scale); break;
      case SB_TOP: next = 0; break;
      // OnScrollBy cuts this down to the real end. The difference is kept in 64 bits and clamped
      // when it goes into a SIZE.
      case SB_BOTTOM: next = INT_MAX; break;
      default: break;
    }
    return next - current;
  };
  const UINT hCode = LOBYTE(nScrollCode);
  const UINT vCode = HIBYTE(nScrollCode);
  const long long dx = axis(SB_HORZ, hCode, m_scaleX, m_lineDev.cx, m_pageDev.cx);
  // Codes above SB_BOTTOM, such as SB_ENDSCROLL or the 0xFF filler, give no vertical movement. On
  // the horizontal axis they reach the default case above and also give 0.
  const long long dy = vCode > SB_BOTTOM ? 0 : axis(SB_VERT, vCode, m_scaleY, m_lineDev.cy, m_pageDev.cy);
  auto clampInt = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  const BOOL scrolled = OnScrollBy(SIZE{clampInt(dx), clampInt(dy)}, bDoScroll);
  if (scrolled && bDoScroll) UpdateWindow();
  return scrolled;
}

bool CScrollView32::AxisScrolls(int bar) const {
  if (CScrollBar* control = GetScrollBarCtrl(bar)) return control->IsWindowEnabled() != FALSE;
  // A view whose bars are never shown still scrolls, by keyboard and wheel.
  return (GetStyle() & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0 || m_barMode == kBarNever;
}

BOOL CScrollView32::OnScrollBy(SIZE sizeScroll, BOOL bDoScroll) {
  if (!AxisScrolls(SB_HORZ)) sizeScroll.cx = 0;
  if (!AxisScrolls(SB_VERT)) sizeScroll.cy = 0;
  // Positions come straight from the bars and not from GetDeviceScrollPosition, so a centred axis
  // counts from 0 here and not from its negative offset.
  const int oldX = Round(::GetScrollPos(m_hWnd, SB_HORZ) / m_scaleX);
  const int oldY = Round(::GetScrollPos(m_hWnd, SB_VERT) / m_scaleY);
  const int limitX = Round(GetScrollLimit(SB_HORZ) / m_scaleX);
  const int limitY = Round(GetScrollLimit(SB_VERT) / m_scaleY);
  int newX =
      static_cast<int>(std::clamp<long long>(static_cast<long long>(oldX) + sizeScroll.cx, 0, std::max(limitX, 0)));
  int newY =
      static_cast<int>(std::clamp<long long>(static_cast<long long>(oldY) + sizeScroll.cy, 0, std::max(limitY, 0)));
  if (newX == oldX && newY == oldY) return FALSE;
  if (!bDoScroll) return TRUE;
  if (newX != oldX) {
    ::SetScrollPos(m_hWnd, SB_HORZ, Round(newX * m_scaleX), TRUE);
    // The bar holds whole steps only, so the position is read back and the pixels move exactly as
    // far as it did. Otherwise the moved picture and the newly painted strip would not meet.
    newX = Round(::GetScrollPos(m_hWnd, SB_HORZ) / m_scaleX);
  }
  if (newY != oldY) {
    ::SetScrollPos(m_hWnd, SB_VERT, Round(newY * m_scaleY), TRUE);
    newY = Round(::GetScrollPos(m_hWnd, SB_VERT) / m_scaleY);
  }
  ScrollWindowOrChildren(oldX - newX, oldY - newY);
  return TRUE;
}

namespace {

std::optional<UINT>& CachedWheelScrollLines() {
  static std::optional<UINT> lines;
  return lines;
}

}  // namespace

UINT CScrollView32::WheelScrollLines() {
  std::optional<UINT>& lines = CachedWheelScrollLines();
  if (!lines) {
    const UINT message = ::RegisterWindowMessageW(u"MSH_SCROLL_LINES_MSG");
    HWND wheelWindow = ::FindWindowW(u"MouseZ", u"Magellan MSWHEEL");
    // A wheel driver's own window, when there is one, answers the count through its registered
    // message. Otherwise the system setting is used, and 3 stands if that call leaves the value
    // untouched.
    if (message && wheelWindow) {
      lines = static_cast<UINT>(::SendMessageW(wheelWindow, message, 0, 0));
    } else {
      UINT value = 3;
      ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &value, 0);
      lines = value;
    }
  }
  return *lines;
}

void CScrollView32::ForgetWheelScrollLines() { CachedWheelScrollLines().reset(); }

BOOL CScrollView32::OnMouseWheel(UINT nFlags, short zDelta, CPoint) {
  // A wheel turned with Shift or Control, or in a view with a splitter among its ancestors, is
  // reported as unhandled and moves nothing here.
  if (nFlags & (MK_SHIFT | MK_CONTROL)) return FALSE;
  for (CWnd* parent = GetParent(); parent; parent = parent->GetParent()) {
    if (IsSplitter(parent)) return FALSE;
  }
  const bool vertical = AxisScrolls(SB_VERT);
  const bool horizontal = AxisScrolls(SB_HORZ);
  if (!vertical && !horizontal) return FALSE;
  const UINT lines = WheelScrollLines();
  const bool pageScroll = lines == WHEEL_PAGESCROLL;
  // The sign flips because turning the wheel forward gives a positive delta but moves towards the
  // document's start. One notch back, -120, at 3 lines gives 3 steps, which is 60 pixels down with
  // 20-pixel lines.
  const int steps = ::MulDiv(zDelta, -static_cast<int>(lines), WHEEL_DELTA);
  SIZE displacement{0, 0};
  // The vertical axis comes first; the wheel moves the horizontal one only where the vertical
  // cannot scroll.
  if (vertical) {
    if (pageScroll) {
      displacement.cy = zDelta > 0 ? -m_pageDev.cy : m_pageDev.cy;
    } else {
      displacement.cy = std::min<LONG>(steps * m_lineDev.cy, m_pageDev.cy);
    }
  } else if (pageScroll || steps == -1) {
    displacement.cx = zDelta > 0 ? -m_pageDev.cx : m_pageDev.cx;
  } else {
    displacement.cx = std::min<LONG>(steps * m_lineDev.cx, m_pageDev.cx);
  }
  const BOOL scrolled = OnScrollBy(displacement, TRUE);
  if (scrolled) UpdateWindow();
  return scrolled;
}

// TRUE ends the cursor handling in every case. Only the view's own bars get the arrow; elsewhere
// the current cursor stays.
BOOL CScrollView32::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT) {
  if (pWnd == this && (nHitTest == HTHSCROLL || nHitTest == HTVSCROLL)) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  }
  return TRUE;
}

// ScrollWindow does its work on a visible window. For a hidden one the children are moved by hand,
// so they stand in the right place once it is shown; rect and clip play no part then.
void CScrollView32::ScrollWindowOrChildren(int dx, int dy, const RECT* rect, const RECT* clip) {
  if (IsWindowVisible()) {
    ::ScrollWindow(m_hWnd, dx, dy, rect, clip);
    return;
  }
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    ::GetWindowRect(child, &r);
    // SetWindowPos places a child in its parent's client coordinates, so the screen rectangle is
    // converted first.
    POINT p{r.left, r.top};
    ScreenToClient(&p);
    ::SetWindowPos(child, nullptr, p.x + dx, p.y + dy, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
}
