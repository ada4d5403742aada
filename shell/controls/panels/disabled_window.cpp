#include "shell/controls/panels/disabled_window.h"

#include "platform/gdi/afxgdi.h"
#include "platform/win/system/message_beep.h"

IMPLEMENT_DYNAMIC(CDisabledWindow, CWnd)

BEGIN_MESSAGE_MAP(CDisabledWindow, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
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
  return CreateEx(0, OverlayClassName(), u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent->GetSafeHwnd(), nullptr);
}

void CDisabledWindow::OnPaint() {
  PAINTSTRUCT ps;
  ::BeginPaint(m_hWnd, &ps);
  ::EndPaint(m_hWnd, &ps);
}

void CDisabledWindow::OnLButtonDown(UINT, CPoint) { ::MessageBeep(0xFFFFFFFF); }
void CDisabledWindow::OnRButtonDown(UINT, CPoint) { ::MessageBeep(0xFFFFFFFF); }
void CDisabledWindow::OnLButtonDblClk(UINT, CPoint) { ::MessageBeep(0xFFFFFFFF); }
