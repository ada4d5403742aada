/*
 * Gives a page its window and sorts the keys typed in it. The base form sees a message first, then
 * Tab at the page's edge is handed to the view, and the rest goes to the shared form key handling
 * with the hosting dialog as its command target.
 */
#include "shell/dialogs/pages/page_view.h"

#include "platform/win/input/window_input.h"
#include "shell/dialogs/base/form_keys.h"
#include "shell/dialogs/pages/multi_page_view.h"

CPageView::CPageView(UINT templateId) : CFormView(templateId) {}

BOOL CPageView::CreatePage(CWnd* parent, const RECT& rect) {
  // Made without WS_VISIBLE, so a page stays hidden until the view shows it.
  if (!Create(nullptr, nullptr, WS_CHILD, rect, parent, 0)) return FALSE;
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  return InitPage();
}

BOOL CPageView::InitPage() {
  UpdateData(FALSE);
  return TRUE;
}

CMultiPageView* CPageView::View() const {
  return dynamic_cast<CMultiPageView*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

// Without a last control any plain Tab leaves the page, while Shift+Tab leaves only from a known
// first control.
BOOL CPageView::LeavePageByTab(const MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_TAB) return FALSE;
  CMultiPageView* view = View();
  if (!view) return FALSE;
  const HWND focus = ::GetFocus();
  if (::GetKeyState(VK_SHIFT) < 0) {
    CWnd* first = GetFirstControl();
    return first && first->m_hWnd == focus && view->FocusLast();
  }
  CWnd* last = GetLastControl();
  return (!last || last->m_hWnd == focus) && view->FocusFirst();
}

BOOL CPageView::PreTranslateMessage(MSG* pMsg) {
  if (CFormView::PreTranslateMessage(pMsg)) return TRUE;
  FormKeys keys;
  keys.onlyWithButton = true;
  keys.ctrlASelectsAll = true;
  if (::GetKeyState(VK_CONTROL) < 0) {
    keys.commandTarget = ::GetParent(m_hWnd);
  } else if (CMultiPageView* view = View(); view && view->Owner()) {
    keys.commandTarget = view->Owner()->m_hWnd;
  }
  // Must precede the dialog input below, which would otherwise get the Tab first.
  if (LeavePageByTab(pMsg)) return TRUE;
  keys.dialogInput = [this](MSG* msg) { return PreTranslateInput(msg); };
  return TranslateFormKey(pMsg, keys);
}
