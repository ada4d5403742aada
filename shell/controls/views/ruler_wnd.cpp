/*
 * Holds the ruler's state and geometry and answers the requests that change them. A change of
 * visibility, units or origin is stored first, then the layout or the strips concerned are brought
 * up to date, and last the parent frame is told. The border kinds decide strip width, gap, frame
 * and separator, and hit tests, layout and painting all measure from these. The conversions
 * between the ruler's origin and a view's origin go through screen coordinates and take in the
 * view's scroll position.
 */
#include "shell/controls/views/ruler_wnd.h"

#include <cstring>

#include "platform/afx/window_dc.h"
#include "platform/menu/menu.h"
#include "platform/res/resource_library.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window.h"

IMPLEMENT_DYNCREATE(CRulerWnd, CViewContainer)

BEGIN_MESSAGE_MAP(CRulerWnd, CViewContainer)
ON_WM_SETCURSOR()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_CANCELMODE, OnRulerCancelMode)
ON_MESSAGE(WM_NCCREATE, OnRulerNcCreate)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_CONTEXTMENU, OnRulerContextMenu)
ON_COMMAND_RANGE(CRulerWnd::kHideCommand, CRulerWnd::kResetOriginCommand, OnRulerCommand)
END_MESSAGE_MAP()

namespace {

// The scroll position of a view inside the ruler, as its bars hold it.
POINT RulerViewScroll(CWnd* view) {
  return POINT{::GetScrollPos(view->m_hWnd, SB_HORZ), ::GetScrollPos(view->m_hWnd, SB_VERT)};
}

// Both corners are converted, which gives the client area in screen coordinates, comparable
// between windows.
RECT RulerScreenClientRect(CWnd* window) {
  RECT r{};
  window->GetClientRect(&r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  window->ClientToScreen(&corners[0]);
  window->ClientToScreen(&corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

// Registering the same name gives the same number throughout the session, so a frame may also
// register the name for itself.
UINT CRulerWnd::UpdateMessage() {
  static const UINT message = ::RegisterWindowMessageW(u"_vaDODor_CRulerWnd_Update_Msg_");
  return message;
}

// Made on first use and kept until the process ends, so callers must not delete it. The negative
// height asks for characters 9 units high, without the internal leading.
CFont* CRulerWnd::GetRulerFont() {
  static CFont* font = [] {
    LOGFONTW description;
    std::memset(&description, 0, sizeof(description));
    description.lfHeight = -9;
    // The Windows 9x family's older face is never needed on this platform.
    const char16_t face[] = u"MS Shell Dlg 2";
    // The copy includes the closing zero; its 15 characters fit the 32 of the field.
    std::memcpy(description.lfFaceName, face, sizeof(face));
    auto* made = new CFont;
    made->CreateFontIndirect(&description);
    return made;
  }();
  return font;
}

RECT CRulerWnd::ClientRect() const {
  RECT client{};
  GetClientRect(&client);
  return client;
}

// With strips of 14 and a gap of 1 the area starts at (15, 15). A frame takes one pixel off the
// right and the bottom.
bool CRulerWnd::InContentArea(int x, int y) const {
  const RECT client = ClientRect();
  return x >= vertRulerWidth + gap && y >= horzRulerHeight + gap && x < client.right - (drawFrame ? 1 : 0) &&
         y < client.bottom - (drawFrame ? 1 : 0);
}

bool CRulerWnd::InCornerBox(CPoint point) const {
  return point.x >= 0 && point.y >= 0 && point.x < vertRulerWidth && point.y < horzRulerHeight;
}

// The message is sent, not posted, so the frame's handler runs before this returns and may read
// the ruler back. Callers must have stored the new state by then.
void CRulerWnd::Notify(WPARAM change) {
  if (!WindowExists()) return;
  if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(UpdateMessage(), change, reinterpret_cast<LPARAM>(this));
}

// The strip starts past the corner box, whose picture does not depend on the origin or the units.
void CRulerWnd::InvalidateHorizontalStrip() {
  if (!WindowExists() || !visible) return;
  const RECT client = ClientRect();
  const RECT strip{vertRulerWidth + gap, client.top, client.right, horzRulerHeight + gap};
  InvalidateRect(&strip, TRUE);
}

void CRulerWnd::InvalidateVerticalStrip() {
  if (!WindowExists() || !visible) return;
  const RECT client = ClientRect();
  const RECT strip{client.left, horzRulerHeight + gap, vertRulerWidth + gap, client.bottom};
  InvalidateRect(&strip, TRUE);
}

void CRulerWnd::ApplyVisibility(BOOL show) {
  // Stored even without a window, so a ruler hidden before its creation stays hidden. RecalcLayout
  // reads it, so it has to be set first.
  visible = show;
  if (!WindowExists()) return;
  RecalcLayout();
  // Moving the view away uncovers the strips, which nothing else repaints.
  if (visible) Invalidate(TRUE);
  Notify(kVisibilityChanged);
}

void CRulerWnd::ShowRulers(BOOL show) {
  // Compared as truth values, since a BOOL may hold a nonzero value other than TRUE.
  if ((visible != 0) == (show != 0)) return;
  ApplyVisibility(show ? TRUE : FALSE);
}

void CRulerWnd::ToggleRulers() { ApplyVisibility(!visible); }

void CRulerWnd::ApplyUnits(int newUnits, BOOL redraw) {
  if (units == newUnits) return;
  units = newUnits;
  if (redraw) {
    InvalidateHorizontalStrip();
    InvalidateVerticalStrip();
  }
  Notify(kUnitsChanged);
}

void CRulerWnd::SetUnits(int newUnits, BOOL redraw) { ApplyUnits(newUnits, redraw); }

// An unchanged origin sends nothing, so a frame that sets the same origin again from its handler
// does not start a loop.
void CRulerWnd::SetOrigin(int x, int y, BOOL redraw) {
  if (x == originX && y == originY) return;
  // Worked out before the fields are overwritten; afterwards nothing would tell which strip needs
  // repainting.
  const bool xChanged = x != originX;
  const bool yChanged = y != originY;
  originX = x;
  originY = y;
  if (redraw) {
    if (xChanged) InvalidateHorizontalStrip();
    if (yChanged) InvalidateVerticalStrip();
  }
  Notify(kOriginChanged);
}

void CRulerWnd::OffsetOrigin(int dx, int dy, BOOL redraw, BOOL notify) {
  if (dx == 0 && dy == 0) return;
  originX += dx;
  originY += dy;
  if (redraw) {
    if (dx != 0) InvalidateHorizontalStrip();
    if (dy != 0) InvalidateVerticalStrip();
  }
  if (notify) Notify(kOriginChanged);
}

// The walk begins at the window's parent, so the ruler does not count as its own descendant.
bool CRulerWnd::IsDescendant(CWnd* window) const {
  if (!window || !window->m_hWnd || !WindowExists()) return false;
  for (HWND parent = ::GetParent(window->m_hWnd); parent; parent = ::GetParent(parent)) {
    if (parent == m_hWnd) return true;
  }
  return false;
}

// Value 0 goes to where the focused view's unscrolled corner would be. With the content edge at
// 15, the view's client area at 17 and a scroll of 100, the origin is 100 + 15 - 17 = 98, which
// places 0 at 15 - 98 = -83, the same as 17 - 100.
void CRulerWnd::ResetOrigin(BOOL redraw) {
  CWnd* focus = WindowExists() ? CWnd::GetFocus() : nullptr;
  if (!IsDescendant(focus)) {
    SetOrigin(0, 0, redraw);
    return;
  }
  const RECT focused = RulerScreenClientRect(focus);
  POINT content{(visible ? vertRulerWidth : 0) + gap, (visible ? horzRulerHeight : 0) + gap};
  ClientToScreen(&content);
  const POINT scroll = RulerViewScroll(focus);
  SetOrigin(scroll.x + content.x - focused.left, scroll.y + content.y - focused.top, redraw);
}

SIZE CRulerWnd::GetRulerSize() {
  if (!WindowExists() || !visible) return SIZE{0, 0};
  return SIZE{vertRulerWidth + drawSeparator, horzRulerHeight + drawSeparator};
}

// A window outside the ruler gets (0, 0), which cannot be told from a real origin of zero.
POINT CRulerWnd::GetViewOrigin(CWnd* view) {
  if (!IsDescendant(view)) return POINT{0, 0};
  RECT viewRect{};
  view->GetWindowRect(&viewRect);
  RECT rulerRect{};
  GetWindowRect(&rulerRect);
  const POINT scroll = RulerViewScroll(view);
  POINT origin{originX + viewRect.left - rulerRect.left - scroll.x, originY + viewRect.top - rulerRect.top - scroll.y};
  if (visible) {
    const SIZE strips = GetRulerSize();
    origin.x -= strips.cx + 2;
    origin.y -= strips.cy + 2;
  }
  return origin;
}

// The scroll position is added back, so a value stored at one scroll position can be set again at
// another.
void CRulerWnd::SetViewOrigin(int x, int y, CWnd* view, BOOL redraw) {
  if (!IsDescendant(view)) return;
  POINT content{0, 0};
  if (visible) content = POINT{vertRulerWidth + drawSeparator, horzRulerHeight + drawSeparator};
  ClientToScreen(&content);
  const RECT viewClient = RulerScreenClientRect(view);
  const POINT scroll = RulerViewScroll(view);
  SetOrigin(x + scroll.x + content.x - viewClient.left, y + scroll.y + content.y - viewClient.top, redraw);
}

void CRulerWnd::TrackCursor() {
  if (!WindowExists()) return;
  POINT at{};
  ::GetCursorPos(&at);
  ScreenToClient(&at);
  SetTrackPos(at.x, at.y);
}

// A framed strip is 2 pixels wider to make room for the two frame lines. RecalcLayout and painting
// read these fields, so they must be current before either runs.
void CRulerWnd::OnBordersChanged() {
  const int ancestorKind = GetAncestorBorderKind();
  const int viewKind = GetViewBorderKind();
  drawFrame = ancestorKind == kNoBorder;
  drawSeparator = viewKind == kNoBorder;
  vertRulerWidth = horzRulerHeight = drawFrame ? 16 : 14;
  gap = viewKind == kClientEdge ? 2 : 1;
}

// The view gets what the strips leave: strips of 14 with a separator put it at (15, 15), hidden
// ones at (0, 0).
void CRulerWnd::RecalcLayout() {
  CWnd* view = GetHostedView();
  if (!view || !view->m_hWnd || !WindowExists()) return;
  const RECT client = ClientRect();
  const int left = visible ? vertRulerWidth + drawSeparator : 0;
  const int top = visible ? horzRulerHeight + drawSeparator : 0;
  view->SetWindowPos(nullptr, left, top, client.right - left, client.bottom - top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CRulerWnd::OnRulerCommand(UINT id) {
  switch (id) {
    case kHideCommand:
      // ApplyVisibility does not compare with the present state, so without this test hiding a
      // hidden ruler would notify the frame again.
      if (visible) ApplyVisibility(FALSE);
      break;
    case kInchesCommand: ApplyUnits(1, TRUE); break;
    case kPixelsCommand: ApplyUnits(0, TRUE); break;
    case kCentimetresCommand: ApplyUnits(2, TRUE); break;
    case kResetOriginCommand: ResetOrigin(TRUE); break;
    default: break;
  }
}

LRESULT CRulerWnd::OnRulerNcCreate(WPARAM, LPARAM lParam) {
  return OnNcCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
}

BOOL CRulerWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // The message also comes up from child windows; those keep their own cursor through the base
  // class. Windows does not send it while the mouse is captured, so the cross of an origin drag
  // stays.
  if (nHitTest == HTCLIENT && pWnd && pWnd->m_hWnd == m_hWnd) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
  }
  return CViewContainer::OnSetCursor(pWnd, nHitTest, message);
}

LRESULT CRulerWnd::OnRulerContextMenu(WPARAM, LPARAM lParam) {
  // A menu during a drag would take the mouse away from it.
  if (!visible || isDragging) return 0;
  const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  POINT at = screen;
  ScreenToClient(&at);
  const RECT client = ClientRect();
  // Points over the hosted view get no ruler menu; strips, separator and corner box do.
  if (at.x >= vertRulerWidth + drawSeparator && at.y >= horzRulerHeight + drawSeparator && at.x < client.right &&
      at.y < client.bottom)
    return 0;
  HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCE(kContextMenuId));
  if (!menu) return 0;
  // The popup belongs to the loaded menu and goes with it. The choice arrives as a command
  // message, which OnRulerCommand handles.
  if (HMENU popup = ::GetSubMenu(menu, 0)) {
    const UINT current = units == 0 ? kPixelsCommand : units == 1 ? kInchesCommand : kCentimetresCommand;
    ::CheckMenuItem(popup, current, MF_BYCOMMAND | MF_CHECKED);
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
  }
  ::DestroyMenu(menu);
  return 0;
}
