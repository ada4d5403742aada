/*
 * Turns style bits into thicknesses and uses them to shrink a window rectangle to its client area,
 * to grow a client rectangle back, and to name the part under a point. RecalcNonClient sends
 * WM_NCCALCSIZE, which comes back to DefNonClientMessage when the window passes it on, and stores
 * the answer as the window's inset; hit tests find the client area from that inset, not from the
 * style. Window fields are read and written under LockWindows, while messages, repaints and scroll
 * bar calls run after the lock is dropped.
 */
#include "platform/win/paint/non_client.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <atomic>

#include "platform/win/input/window_widget.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_table.h"

namespace {

constexpr int kScrollBarSize = 17;
constexpr int kCaption = 19;
constexpr int kSmallCaption = 15;

// The frame the layer draws: for children and pop-ups only.
bool DrawsFrame(DWORD style) { return (style & (WS_CHILD | WS_POPUP)) != 0; }

// Border, edges and caption of a style, without scroll bars.
RECT FrameInsets(DWORD style, DWORD exStyle, bool drawnFrame) {
  int edge = 0;
  int top = 0;
  if (drawnFrame) {
    // The order matters because WS_CAPTION is WS_BORDER and WS_DLGFRAME together: a captioned
    // window without a sizing frame must get the dialog edge of 3, not the border of 1.
    if (style & WS_THICKFRAME) {
      edge = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
      edge = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
      edge = GetSystemMetrics(SM_CXBORDER);
    }
    // Both bits must be set, since WS_BORDER or WS_DLGFRAME alone gives no caption. With
    // WS_CAPTION the insets become 3, 22, 3, 3, or 3, 18, 3, 3 for a tool window.
    if ((style & WS_CAPTION) == WS_CAPTION) top = (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
  }
  // These edges lie outside the drawnFrame test, so a top-level window gets them too. They add to
  // the frame: WS_BORDER with WS_EX_CLIENTEDGE makes 1 + 2 = 3.
  if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
  return RECT{edge, edge + top, edge, edge};
}

// The size of the display the windows show on; the offscreen platform keeps
// a fixed 1920 x 1080, so that what is laid out there does not depend on
// the machine.
QSize DisplaySize() {
  // The cast gives null without an application and also for a plain QCoreApplication, which has no
  // screens to ask; both fall back to the fixed size.
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QGuiApplication::platformName() == QLatin1String("offscreen")) return QSize(1920, 1080);
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(1920, 1080);
}

}  // namespace

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return DisplaySize().width();
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return DisplaySize().height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScrollBarSize;
    case SM_CYCAPTION: return kCaption;
    case SM_CYSMCAPTION: return kSmallCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEWHEELPRESENT: return 1;
    // An index without a case reads as 0, which is also the answer for the virtual screen's left
    // and top.
    default: return 0;
  }
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (!lpRect) return FALSE;
  // The frame is counted whether or not the style has WS_CHILD or WS_POPUP, unlike in
  // WM_NCCALCSIZE. With WS_CAPTION a client of 194 x 125 grows to 200 x 150.
  const RECT inset = FrameInsets(dwStyle, dwExStyle, true);
  lpRect->left -= inset.left;
  lpRect->top -= inset.top + (bMenu ? GetSystemMetrics(SM_CYMENU) : 0);
  lpRect->right += inset.right;
  lpRect->bottom += inset.bottom;
  return TRUE;
}

namespace pl {

void RecalcNonClient(HWND hwnd) {
  RECT rect;
  {
    auto lock = LockWindows();
    const WindowObject* window = LookupWindow(hwnd);
    if (!window) return;
    rect = window->rect;
  }
  NCCALCSIZE_PARAMS params = {{rect, rect, rect}, nullptr};
  // Sent without the lock, because the default handling takes it itself. With wParam FALSE, lParam
  // points to one RECT, holding the window rectangle on the way in and the client area on the way
  // out.
  SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
  RECT client = params.rgrc[0];
  // A window procedure may hand back an inverted rectangle; it counts as empty.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  std::vector<HWND> children;
  {
    auto lock = LockWindows();
    // Looked up afresh, since the window procedure ran in between and may have destroyed the
    // window.
    WindowObject* window = LookupWindow(hwnd);
    if (!window) return;
    // A client area reaching beyond the window gives an inset of 0, not a negative one. A
    // 200-pixel window with WS_BORDER and a vertical bar gets 1 on the left and 18 on the right.
    const RECT inset{std::max<LONG>(client.left - rect.left, 0), std::max<LONG>(client.top - rect.top, 0),
                     std::max<LONG>(rect.right - client.right, 0), std::max<LONG>(rect.bottom - client.bottom, 0)};
    const bool same = inset.left == window->inset.left && inset.top == window->inset.top &&
                      inset.right == window->inset.right && inset.bottom == window->inset.bottom;
    // The same frame, perhaps drawn another way (a new style or caption).
    if (same) {
      lock.unlock();
      RepaintNonClient(hwnd);
      return;
    }
    window->inset = inset;
    // Copied so that the children can be placed after the lock is gone.
    children = window->children;
  }
  ResizeSurface(hwnd);
  for (HWND child : children) SyncWidgetGeometry(child);
  RepaintNonClient(hwnd);
}

int DefaultHitTest(HWND hwnd, POINT p) {
  RECT rect, inset;
  DWORD style, exStyle;
  {
    auto lock = LockWindows();
    const WindowObject* window = LookupWindow(hwnd);
    if (!window) return HTNOWHERE;
    rect = window->rect;
    inset = window->inset;
    style = window->style;
    exStyle = window->exStyle;
  }
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
  // The stored inset decides, so a window that answered WM_NCCALCSIZE itself is hit where its
  // client area really is.
  if (p.x >= inset.left && p.y >= inset.top && p.x < width - inset.right && p.y < height - inset.bottom)
    return HTCLIENT;
  for (int bar : {SB_VERT, SB_HORZ}) {
    RECT whole, thumb;
    if (ScrollBarRects(hwnd, bar, whole, thumb) && p.x >= whole.left && p.x < whole.right && p.y >= whole.top &&
        p.y < whole.bottom) {
      return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
  }
  // The client and static edges are masked out so that edge is the outer frame alone; a point on
  // those inner edges falls through to the last return.
  const RECT frame = FrameInsets(style, exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), DrawsFrame(style));
  const int edge = frame.left;
  // Without a caption frame.top equals edge and this range is empty. A thick frame with a caption
  // has edge 4 and top 23, so the caption is y 4 to 22.
  if (p.y >= edge && p.y < frame.top && p.x >= edge && p.x < width - edge) {
    // The close box sits at the caption's right end.
    const int box = frame.top - edge;
    // The box is as wide as the caption is high: in a 200-pixel window with a thick frame it takes
    // x 177 to 195.
    if ((style & WS_SYSMENU) && p.x >= width - edge - box) return HTCLOSE;
    return HTCAPTION;
  }
  if (p.x < edge || p.y < edge || p.x >= width - edge || p.y >= height - edge) {
    if (!(style & WS_THICKFRAME)) return HTBORDER;
    // A corner is a square of edge by edge pixels, where two of these flags hold at once.
    const bool left = p.x < edge, right = p.x >= width - edge, top = p.y < edge, bottom = p.y >= height - edge;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
  }
  return HTBORDER;  // client edge
}

namespace {
std::atomic<MenuBarHeightProvider> menuBarHeight{nullptr};
}  // namespace

void SetMenuBarHeightProvider(MenuBarHeightProvider provider) { menuBarHeight = provider; }

LRESULT DefNonClientMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCALCSIZE: {
      // The cast also fits wParam TRUE, because rgrc[0] is the first member of NCCALCSIZE_PARAMS.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      DWORD style = 0, exStyle = 0;
      {
        auto lock = LockWindows();
        const WindowObject* window = LookupWindow(hwnd);
        if (!window) return 0;
        style = window->style;
        exStyle = window->exStyle;
      }
      const RECT inset = FrameInsets(style, exStyle, DrawsFrame(style));
      r->left += inset.left;
      r->top += inset.top;
      // Children are left out, as a child window has no menu bar. The provider is called with the
      // lock released.
      if (const MenuBarHeightProvider provider = menuBarHeight.load(); provider && !(style & WS_CHILD))
        r->top += provider(hwnd);
      r->right -= inset.right;
      r->bottom -= inset.bottom;
      // The bars are taken off after the frame, so they lie inside it.
      if (style & WS_VSCROLL) r->right -= kScrollBarSize;
      if (style & WS_HSCROLL) r->bottom -= kScrollBarSize;
      // A window smaller than its frame gets an empty client area.
      r->right = std::max(r->right, r->left);
      r->bottom = std::max(r->bottom, r->top);
      return 0;
    }
    case WM_NCHITTEST: {
      RECT window;
      if (!GetWindowRect(hwnd, &window)) return HTNOWHERE;
      const POINT p{GET_X_LPARAM(lParam) - window.left, GET_Y_LPARAM(lParam) - window.top};
      return DefaultHitTest(hwnd, p);
    }
    // Reached only when the window passes the message on; one that paints its own frame and
    // returns leaves this call out.
    case WM_NCPAINT: NoteDefaultNonClientPaint(); return 0;
    case WM_NCACTIVATE: {
      {
        auto lock = LockWindows();
        WindowObject* window = LookupWindow(hwnd);
        if (!window) return FALSE;
        window->ncActive = wParam != FALSE;
      }
      RepaintNonClient(hwnd);
      return TRUE;  // the change may go ahead
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A double click on a bar goes on below as another press, so quick clicks on an arrow each
      // scroll; elsewhere a double click ends at the next return.
      if (message == WM_NCLBUTTONDOWN && wParam != HTVSCROLL && wParam != HTHSCROLL) {
        BeginMoveSize(hwnd, static_cast<int>(wParam), screen);
        return 0;
      }
      if (wParam != HTVSCROLL && wParam != HTHSCROLL) return 0;
      RECT window;
      if (!GetWindowRect(hwnd, &window)) return 0;
      const POINT p{screen.x - window.left, screen.y - window.top};
      PressScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, p);
      return 0;
    }
    default: return 0;
  }
}

bool ShowsActive(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  return window && window->ncActive;
}

}  // namespace pl
