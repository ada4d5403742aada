#include "shell/controls/panels/disabled_window.h"

#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/system/message_beep.h"

IMPLEMENT_DYNAMIC(CDisabledWindow, CWnd)

BEGIN_MESSAGE_MAP(CDisabledWindow, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_MESSAGE(WM_NCHITTEST, OnHitTest)
ON_MESSAGE(WM_NCLBUTTONDOWN, OnRefusedPress)
ON_MESSAGE(WM_NCRBUTTONDOWN, OnRefusedPress)
ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnRefusedPress)
END_MESSAGE_MAP()

namespace {

// The class styles that redraw the whole window when it is resized.
constexpr UINT kRedrawOnResize = 0x0001 | 0x0002;

LPCTSTR OverlayClassName() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.style = kRedrawOnResize;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"tl_disabled_overlay";
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  return u"tl_disabled_overlay";
}

}  // namespace

BOOL CDisabledWindow::CreateOver(CWnd* parent, const RECT& rect) {
  // Transparent: what it does not paint, which is everything, shows the
  // panel's controls beneath it.
  return CreateEx(WS_EX_TRANSPARENT, OverlayClassName(), u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, parent->GetSafeHwnd(), nullptr);
}

void CDisabledWindow::OnPaint() {
  PAINTSTRUCT ps;
  ::BeginPaint(m_hWnd, &ps);
  ::EndPaint(m_hWnd, &ps);
  // The controls beneath paint now, also those that clip their siblings,
  // so that what shows under the cover is up to date.
  for (HWND sibling = ::GetWindow(m_hWnd, GW_HWNDFIRST); sibling; sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling == m_hWnd) continue;
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(sibling, GWL_STYLE));
    ::SetWindowLongPtrW(sibling, GWL_STYLE, style & ~WS_CLIPSIBLINGS);
    ::UpdateWindow(sibling);
    ::SetWindowLongPtrW(sibling, GWL_STYLE, style);
  }
}

// Every point of the cover is "error": nothing beneath it takes the mouse.
LRESULT CDisabledWindow::OnHitTest(WPARAM, LPARAM) { return HTERROR; }

LRESULT CDisabledWindow::OnRefusedPress(WPARAM, LPARAM) {
  ::MessageBeep(0xFFFFFFFF);
  return 0;
}
