// The site bar's tips: every control is a window tool whose text is asked
// when the tip shows, the numbered text of the control's id.
#include "platform/commctrl/tooltip.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/res/resource_library.h"
#include "platform/win/windows/window_pos.h"
#include "siteviews/window/site_bar.h"

void CSiteBar::EnableToolTips() {
  if (tips_.m_hWnd || !tips_.Create(this)) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (child != tips_.m_hWnd) tips_.AddWindowTool(CWnd::FromHandle(child), LPSTR_TEXTCALLBACKW);
  }
  tips_.Activate(TRUE);
}

BOOL CSiteBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
  if (!info || info->hdr.code != TTN_NEEDTEXTW) return CWnd::OnNotify(wParam, lParam, result);
  *result = 0;
  if (!(info->uFlags & TTF_IDISHWND)) return TRUE;
  const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom));
  info->lpszText = const_cast<LPWSTR>(MAKEINTRESOURCEW(id));
  info->hinst = AfxGetResourceHandle();
  *result = 1;
  return TRUE;
}
