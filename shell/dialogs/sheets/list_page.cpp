#include "shell/dialogs/sheets/list_page.h"

#include "foundation/drawing/app_colors.h"
#include "platform/res/resource_library.h"
#include "shell/dialogs/base/dialog_font.h"
#include "shell/dialogs/base/form_keys.h"
#include "shell/dialogs/base/theme_background.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"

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
  keys.commandTarget = ::GetParent(m_hWnd);
  if (auto* dialog = dynamic_cast<CListSheetDialog*>(CWnd::FromHandlePermanent(keys.commandTarget))) {
    keys.ctrlTabFocus = dialog->PageListWindow();
  }
  keys.dialogInput = [this](MSG* msg) { return PreTranslateInput(msg); };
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
