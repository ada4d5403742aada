/*
 * Carries the number of kept versions between the settings and a check box with a count field.
 * InitPage shows the stored number, OnEnableRollbacks lets the count be edited only while the box
 * is checked, and OnApply writes the number back. A stored 0 stands for an unchecked box.
 */
#include "server/admin/site_pages/rollback_page.h"

#include "foundation/strings/string_tables.h"
#include "platform/commctrl/up_down.h"
#include "platform/win/system/message_box.h"

AdminPage_Rollback::AdminPage_Rollback(CZAdminSettings* settings) : AdminListPage(kTemplate), settings_(settings) {}

BOOL AdminPage_Rollback::InitPage() {
  const BOOL result = AdminListPage::InitPage();
  ::SendMessageW(::GetDlgItem(m_hWnd, kCountEdit), EM_LIMITTEXT, 2, 0);
  // The range is set before the position, since the control clips a position to its range.
  HWND spin = ::GetDlgItem(m_hWnd, kCountSpin);
  ::SendMessageW(spin, UDM_SETRANGE32, 1, kMaximumCount);
  const int levels = settings_->revision_history_levels;
  // With 0 stored the box is clear but the field shows 3, so checking it offers a usable count.
  CheckDlgButton(kKeepCheck, levels != 0 ? BST_CHECKED : BST_UNCHECKED);
  ::SendMessageW(spin, UDM_SETPOS32, 0, levels != 0 ? levels : kDefaultCount);
  SetDlgItemInt(kCountEdit, static_cast<UINT>(levels != 0 ? levels : kDefaultCount), FALSE);
  CString warning;
  SetDlgItemText(kWarningText, GetLocalizedString(warning, u"rollbacks/history enabled/warn user"));
  OnEnableRollbacks();
  return result;
}

void AdminPage_Rollback::OnEnableRollbacks() {
  const bool keep = IsDlgButtonChecked(kKeepCheck) == BST_CHECKED;
  for (int id : {kCountEdit, kCountSpin, kCountLabel, kCopiesLabel}) ::EnableWindow(::GetDlgItem(m_hWnd, id), keep);
}

void AdminPage_Rollback::OnApply() {
  if (IsDlgButtonChecked(kKeepCheck) != BST_CHECKED) {
    settings_->revision_history_levels = 0;
    return;
  }
  // Stays false when the field is empty or not a number, which is then refused like 0.
  BOOL number = FALSE;
  const int count = static_cast<int>(::GetDlgItemInt(m_hWnd, kCountEdit, &number, FALSE));
  // A checked box keeps at least one copy: 0 would keep none.
  if (number && count >= 1 && count <= kMaximumCount) {
    settings_->revision_history_levels = count;
    return;
  }
  LocalizedMessageBox(u"rollbacks/count out of range", MB_OK | MB_ICONSTOP);
  HWND edit = ::GetDlgItem(m_hWnd, kCountEdit);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  // Marks the page as refused; the settings keep their former count.
  invalid = TRUE;
}

BOOL AdminPage_Rollback::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kKeepCheck && HIWORD(wParam) == BN_CLICKED) {
    OnEnableRollbacks();
    return TRUE;
  }
  return AdminListPage::OnCommand(wParam, lParam);
}
