/*
 * Makes and runs the small child windows that show a selection frame over a plug-in.
 * CreateResizeBorder places one inside the plug-in's window and gives it the whole client
 * rectangle in its own coordinates, so that painting the full frame leaves just its own part
 * visible. Mouse messages are translated and posted to the view.
 */
#include "media/plugins/resize_border_wnd.h"

#include "engine/model/selection/resize_rect.h"
#include "media/plugins/netscape_plugin.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window.h"

namespace {

constexpr int kPluginBorderMinimum = 8;
constexpr int kPluginBorderEdge = 2;
constexpr int kPluginBorderHandle = 8;
constexpr COLORREF kPluginBorderColour = RGB(0, 0, 0);
// The border windows do not tell the plug-in window of their creation.
constexpr DWORD kPluginBorderNoParentNotify = 0x00000004;

// For a client area of 100 by 60, m is 50 and n is 30: type 5 gives (46, 52, 54, 60) and type 6
// gives (92, 26, 100, 34).
RECT PluginBorderRect(const RECT& c, int type) {
  const int m = (c.left + c.right) / 2;
  const int n = (c.top + c.bottom) / 2;
  const int e = kPluginBorderEdge;
  const int h = kPluginBorderHandle;
  switch (type) {
    case 0: return RECT{c.left, c.top, c.left + e, c.bottom};
    case 1: return RECT{c.right - e, c.top, c.right, c.bottom};
    case 2: return RECT{c.left, c.top, c.right, c.top + e};
    case 3: return RECT{c.left, c.bottom - e, c.right, c.bottom};
    case 4: return RECT{c.right - h, c.bottom - h, c.right, c.bottom};
    case 5: return RECT{m - h / 2, c.bottom - h, m + h / 2, c.bottom};
    default: return RECT{c.right - h, n - h / 2, c.right, n + h / 2};
  }
}

}  // namespace

CResizeRectBorderWnd::~CResizeRectBorderWnd() {
  if (m_hWnd) DestroyWindow();
}

LRESULT CResizeRectBorderWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(wParam, lParam); return 0;
    case WM_LBUTTONUP: OnLButtonUp(wParam, lParam); return 0;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 0;
    // TRUE ends the handling here, so the default procedure does not set a cursor of its own.
    case WM_SETCURSOR: return OnSetCursor();
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CResizeRectBorderWnd::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  ::FillRect(dc, &plugRect, white);
  ::DeleteObject(white);
  ResizeRect frame;
  frame.Draw(dc, plugRect, kPluginBorderColour, true);
  ::EndPaint(m_hWnd, &paint);
}

void CResizeRectBorderWnd::ForwardToView(UINT message, WPARAM flags, LPARAM point) {
  // The macros keep the sign, which matters for points left of or above this window. The point
  // must be mapped because the view measures from its own origin.
  POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  ::MapWindowPoints(m_hWnd, ownerView, &at, 1);
  ::PostMessageW(ownerView, message, flags, MAKELPARAM(at.x, at.y));
}

CResizeRectBorderWnd* CreateResizeBorder(NetscapePlugin* plugin, HWND ownerView, int type) {
  HWND pluginWindow = plugin->GetWindow();
  if (!pluginWindow) return nullptr;
  RECT client{0, 0, 0, 0};
  ::GetClientRect(pluginWindow, &client);
  // Both sides must exceed the minimum, so 9 by 9 passes and 8 by 100 does not.
  if (client.right - client.left <= kPluginBorderMinimum || client.bottom - client.top <= kPluginBorderMinimum)
    return nullptr;
  const RECT area = PluginBorderRect(client, type);
  // For the right edge of a 100 by 60 area, area.left is 98 and the shifted rectangle is (-98, 0,
  // 2, 60).
  const RECT shifted{client.left - area.left, client.top - area.top, client.right - area.left,
                     client.bottom - area.top};
  auto* border = new CResizeRectBorderWnd(plugin, ownerView, shifted);
  // For a child window the menu argument is its identifier, here the type.
  if (!border->CreateEx(kPluginBorderNoParentNotify, nullptr, u"", WS_CHILD | WS_VISIBLE, area.left, area.top,
                        area.right - area.left, area.bottom - area.top, pluginWindow,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(type)))) {
    delete border;
    return nullptr;
  }
  return border;
}
