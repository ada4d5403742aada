#include "platform/afx/mini_frame.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
  ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
END_MESSAGE_MAP()

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID) {
  miniStyle_ = dwStyle & (MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU);
  DWORD style = dwStyle & ~miniStyle_ & ~WS_CHILD;
  style |= WS_POPUP;
  if (miniStyle_ & (MFS_THICKFRAME | MFS_4THICKFRAME)) style |= WS_THICKFRAME;
  if (miniStyle_ & MFS_BLOCKSYSMENU) style &= ~WS_SYSMENU;
  m_strTitle = lpWindowName ? lpWindowName : u"";
  return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, style, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr);
}

LRESULT CMiniFrameWnd::OnNcHitTest(WPARAM wParam, LPARAM lParam) {
  const LRESULT hit = DefWindowProc(WM_NCHITTEST, wParam, lParam);
  if (miniStyle_ & MFS_MOVEFRAME) {
    if ((hit >= HTLEFT && hit <= HTBOTTOMRIGHT) || hit == HTBORDER) return HTCAPTION;
  }
  // Without the diagonal corners, a corner sizes along its longer side.
  if (miniStyle_ & MFS_4THICKFRAME) {
    if (hit == HTTOPLEFT || hit == HTTOPRIGHT) return HTTOP;
    if (hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) return HTBOTTOM;
  }
  return hit;
}
