#include "shell/dialogs/sheets/list_page.h"

#include "foundation/drawing/app_colors.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/res/resource_library.h"
#include "shell/dialogs/base/dialog_font.h"
#include "shell/dialogs/base/form_keys.h"
#include "shell/dialogs/base/theme_background.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"

namespace {

// The dialog a page's keys go to: the first window above it that is no
// page, since a page may hold a page of its own.
HWND ListPageHostDialog(HWND page) {
  HWND host = ::GetParent(page);
  while (host && dynamic_cast<CListPage*>(CWnd::FromHandlePermanent(host))) host = ::GetParent(host);
  return host;
}

}  // namespace

BEGIN_MESSAGE_MAP(CListPage, CFormView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CListPage::CListPage(UINT templateId) : CFormView(templateId) {}

BOOL CListPage::CreatePage(CWnd* parent, const RECT& rect) {
  if (!Create(nullptr, nullptr, WS_CHILD, rect, parent, 0)) return FALSE;
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  return InitPage();
}

BOOL CListPage::InitPage() {
  if (UseCustomDialogFont()) ApplyDialogFont(this);
  UpdateData(FALSE);
  return TRUE;
}

void CListPage::SetFocusWindow(CWnd* window) {
  if (m_hWnd) pl::SetDialogFocusMemory(m_hWnd, window ? window->m_hWnd : nullptr);
}

BOOL CListPage::ScanDialogTemplate(CString& caption) const {
  const pl::DialogTemplate* found = FindTemplate();
  if (!found) return FALSE;
  caption = CString(found->caption.c_str());
  return TRUE;
}

BOOL CListPage::PreTranslateMessage(MSG* pMsg) {
  if (CFormView::PreTranslateMessage(pMsg)) return TRUE;
  if (HandleAltF4InChildForm(this, pMsg)) return TRUE;
  FormKeys keys;
  const HWND host = ListPageHostDialog(m_hWnd);
  keys.commandTarget = host;
  if (auto* dialog = dynamic_cast<CListSheetDialog*>(CWnd::FromHandlePermanent(host))) {
    keys.ctrlTabFocus = dialog->PageListWindow();
  }
  // Tab runs through the whole dialog, so that its page list and buttons are
  // reached from the page; the page keeps the other keys.
  keys.dialogInput = [this, host](MSG* msg) {
    if (host && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) return ::IsDialogMessageW(host, msg);
    return PreTranslateInput(msg);
  };
  return TranslateFormKey(pMsg, keys);
}

BOOL CListPage::OnEraseBkgnd(CDC* pDC) {
  RECT client{};
  GetClientRect(&client);
  if (IsThemedBackground(theme)) {
    const RECT inset{client.left + 4, client.top + 4, client.right - 4, client.bottom - 4};
    DrawThemedBackground(theme, themePart, pDC, client, &inset);
  } else {
    FillRectWithColor(pDC, &client, 0, static_cast<COLORREF>(-1));
  }
  return TRUE;
}

HBRUSH CListPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (HBRUSH transparent = TransparentControlBrush(theme, pDC, pWnd, nCtlColor)) return transparent;
  return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}
