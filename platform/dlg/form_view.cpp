/*
 * Builds a form as a child window from a dialog template, remembers its designed size, and leaves
 * ending the dialog to the host.
 */
#include "platform/dlg/form_view.h"

#include "platform/win/windows/window_pos.h"

IMPLEMENT_DYNAMIC(CFormView, CDialog)

CFormView::CFormView(UINT nIDTemplate) : CDialog(nIDTemplate, nullptr) {}

BOOL CFormView::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext*) {
  const pl::DialogTemplate* found = FindTemplate();
  if (!found || !pParentWnd || !pParentWnd->m_hWnd) return FALSE;
  // Works on a copy, so the template found stays unchanged for other uses.
  pl::DialogTemplate child = *found;
  // A child cannot keep the styles of a free-standing dialog. Visibility is held back until the
  // form has its place and size.
  child.style &= ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | DS_CENTER);
  child.style |= WS_CHILD | (dwStyle & ~WS_VISIBLE);
  child.x = 0;
  child.y = 0;
  if (lpszWindowName) child.caption = lpszWindowName;
  m_pParentWnd = pParentWnd;
  if (!CreateFromTemplate(&child, pParentWnd->m_hWnd)) return FALSE;
  RECT client{};
  GetClientRect(&client);
  // Measured before the move below, so it is the template's size and not rect's.
  totalSize_ = {client.right - client.left, client.bottom - client.top};
  ::SetWindowLongPtrW(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
  // A rect with no width or no height takes the designed size in both directions.
  const bool empty = rect.right <= rect.left || rect.bottom <= rect.top;
  SetWindowPos(nullptr, rect.left, rect.top, empty ? totalSize_.cx : rect.right - rect.left,
               empty ? totalSize_.cy : rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (dwStyle & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

BOOL CFormView::PreTranslateInput(MSG* pMsg) {
  constexpr UINT kLastKeyMessage = 0x0109;
  if (pMsg->message < WM_KEYDOWN || pMsg->message > kLastKeyMessage) return FALSE;
  return ::IsDialogMessageW(m_hWnd, pMsg);
}
