// The plug-in's child window of the editing view: created, placed and given
// to the plug-in, its messages taken first, and the selection's borders.
#include "engine/layout/forms/form_controls.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/scroll_view32.h"
#include "media/plugins/netscape_plugin.h"
#include "media/plugins/plugin_tasks.h"
#include "media/plugins/resize_border_wnd.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_parent.h"

namespace {

// A view that does not scroll gives 0,0, so callers can add or subtract the result without a test.
POINT PluginViewScroll(HWND view) {
  if (auto* scrolling = dynamic_cast<CScrollView32*>(CWnd::FromHandlePermanent(view)))
    return scrolling->GetScrollPosition();
  return POINT{0, 0};
}

bool PluginViewIsScriptForm(HWND view) {
  auto* host = dynamic_cast<FormHostView*>(CWnd::FromHandlePermanent(view));
  return host && host->IsScriptForm();
}

bool PluginRectIsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// Returns true only when the record changed, which is SetWindow's signal to call the plug-in. A
// missing window or an empty client area leaves the old record in place.
bool NetscapePlugin::UpdateNPWindow() {
  if (!m_hWnd) return false;
  RECT client{0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);
  if (PluginRectIsEmpty(client)) return false;
  const uint32_t width = static_cast<uint32_t>(client.right - client.left);
  const uint32_t height = static_cast<uint32_t>(client.bottom - client.top);
  // Position is not compared: x and y come from the client rectangle, whose origin is 0,0. Moving
  // a 300 by 200 window therefore changes nothing here, but resizing it does.
  if (npWindow.width == width && npWindow.height == height && npWindow.window == m_hWnd) return false;
  npWindow = NPWindow{m_hWnd, client.left, client.top, width, height, NPRect{0, 0, 0, 0}, NPWindowTypeWindow};
  return true;
}

void NetscapePlugin::SetParentWindow(HWND view) {
  if (m_hWnd) ::SetParent(m_hWnd, view);
}

// Places the window, tells the plug-in about it, then takes over its messages and starts the
// source. It returns false when the instance is not running or the plug-in reports an error; an
// unchanged or empty window still counts as success.
bool NetscapePlugin::SetWindow(HWND view, const RECT& r) {
  if (!running) return false;
  RECT placed = r;
  const bool parentChanged = view != parentView;
  if (parentChanged) {
    if (view) {
      // An existing window is moved to the new view rather than made again, so the handle the
      // plug-in already draws into stays valid.
      if (m_hWnd) {
        SetParentWindow(view);
      } else {
        CreateEx(0, nullptr, u"", WS_CHILD | WS_CLIPSIBLINGS, r.left, r.top, r.right - r.left, r.bottom - r.top, view,
                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPluginWindowId)));
        // Remembers whether the view was visible at creation; if it was not, FirstShow can do the
        // repaint and start the stream later.
        firstShown = ::IsWindowVisible(view) ? 1 : 0;
      }
    } else {
      // Without a view the recorded rectangle becomes empty, and the window itself is not moved
      // because parentView is null below.
      placed = RECT{0, 0, 0, 0};
    }
    parentView = view;
  }
  if (parentView && m_hWnd) {
    // The rectangle is in page coordinates but a child window is placed in client coordinates: a
    // top of 500 with the view scrolled by 300 is placed at 200.
    const POINT scroll = PluginViewScroll(parentView);
    RECT current{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &current);
    // Old pixels may be kept for a plain move; after a size change they are discarded so that the
    // whole window is painted anew.
    const bool sameSize = current.right - current.left == placed.right - placed.left &&
                          current.bottom - current.top == placed.bottom - placed.top;
    ::SetWindowPos(m_hWnd, nullptr, placed.left - scroll.x, placed.top - scroll.y, placed.right - placed.left,
                   placed.bottom - placed.top, SWP_NOZORDER | SWP_SHOWWINDOW | (sameSize ? 0 : SWP_NOCOPYBITS));
  }
  NPError e = NPERR_NO_ERROR;
  const bool windowPassed = UpdateNPWindow();
  if (windowPassed) {
    try {
      e = pluginFuncs.setwindow ? pluginFuncs.setwindow(npp, &npWindow) : NPERR_NO_ERROR;
    } catch (...) {
      e = NPERR_NO_ERROR;
    }
    // Hooked after setwindow, so a window procedure the plug-in installs during that call is the
    // one saved and called next. The test keeps our own procedure from being saved as the previous
    // one, which would recurse without end.
    if (GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&NetscapePlugin::PluginWindowProc)) {
      previousWndProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NetscapePlugin::PluginWindowProc)));
      if (PluginViewIsScriptForm(parentView)) ::ShowWindow(m_hWnd, SW_SHOWNA);
    }
  }
  rect = placed;
  if (parentChanged) previousRect = placed;
  bool result = false;
  if (e == NPERR_NO_ERROR) {
    if (parentView && windowPassed) windowSet = 1;
    StartSourceStream();
    result = true;
  }
  // The border windows belong to the old view, so they are rebuilt even though the shown state has
  // not changed.
  if (parentChanged) ShowBorders(bordersShown != 0, true);
  return result;
}

// Posts the source at most once while sourceStarted is set, and only after the plug-in has
// accepted a window in a visible view. Calls made too early do nothing, so SetWindow and FirstShow
// can both try.
void NetscapePlugin::StartSourceStream() {
  if (!running || !windowSet || sourceStarted || !parentView || !::IsWindowVisible(parentView)) return;
  PluginTaskScheduler::Post(new TaskGetURL(this, localPath, nullptr, mapToUserConfiguration));
  sourceStarted = 1;
}

LRESULT NetscapePlugin::PluginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  NetscapePlugin* plugin = FromPluginWindow(window);
  if (!plugin) return 0;
  return plugin->HandlePluginMessage(window, message, wParam, lParam);
}

void NetscapePlugin::FirstShow() {
  // This runs on every message to the window, so firstShown is tested first and ends it at once
  // after the first success.
  if (firstShown || !parentView || !::IsWindowVisible(parentView) || !PluginViewIsScriptForm(parentView)) return;
  RECT client{0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);
  ::MapWindowPoints(m_hWnd, parentView, reinterpret_cast<POINT*>(&client), 2);
  ::InvalidateRect(parentView, &client, TRUE);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  firstShown = 1;
  StartSourceStream();
}

LRESULT NetscapePlugin::HandlePluginMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FirstShow();
  // Answered by the system's default, so the plug-in's own procedure has no say in hit testing.
  if (message == WM_NCHITTEST) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_KEYDOWN && (wParam == VK_DELETE || wParam == VK_BACK)) {
    if (parentView) ::SendMessageW(parentView, message, wParam, lParam);
    return 0;
  }
  UINT seen = message;
  // A press in a window nested inside the plug-in's arrives only as a parent notification, with
  // the event in the low word. Creation and destruction are left alone because their lParam is a
  // window handle, not a point.
  if (message == WM_PARENTNOTIFY && LOWORD(wParam) != WM_CREATE && LOWORD(wParam) != WM_DESTROY) seen = LOWORD(wParam);
  if ((seen == WM_MOUSEMOVE || seen == WM_LBUTTONDOWN || seen == WM_LBUTTONUP) && parentView) {
    // From window to page coordinates: point 10,20 in a window at 100,50 of a view scrolled down
    // by 300 becomes 110,370. The view gets a posted copy, and the message still goes on to the
    // previous procedure.
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::MapWindowPoints(window, parentView, &at, 1);
    const POINT scroll = PluginViewScroll(parentView);
    at.x += scroll.x;
    at.y += scroll.y;
    const UINT posted = seen == WM_MOUSEMOVE     ? kPluginViewMouseMove
                        : seen == WM_LBUTTONDOWN ? kPagePointClickMessage
                                                 : kPluginViewLButtonUp;
    ::PostMessageW(parentView, posted, wParam, MAKELPARAM(at.x, at.y));
  }
  if (!previousWndProc) return 0;
  return ::CallWindowProcW(previousWndProc, window, seen, wParam, lParam);
}

void NetscapePlugin::ShowBorders(bool show, bool force) {
  if ((show ? 1 : 0) == bordersShown && !force) return;
  bordersShown = show ? 1 : 0;
  // The old windows are deleted in every case, so a forced call cannot leave a second set. When no
  // view is set, bordersShown may stay 1 with no windows, and the next SetWindow with a view
  // creates them.
  for (CResizeRectBorderWnd*& border : borders) {
    delete border;
    border = nullptr;
  }
  if (show && parentView)
    for (int type = 0; type < kPluginBorderCount; ++type) borders[type] = CreateResizeBorder(this, parentView, type);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void NetscapePlugin::InvalidateBorders() {
  for (CResizeRectBorderWnd* border : borders)
    if (border && border->m_hWnd) ::InvalidateRect(border->m_hWnd, nullptr, FALSE);
}
