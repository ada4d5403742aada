/*
 * Asks a question with one check box and writes each click straight into the caller's flag, so the
 * choice stands even after Cancel, and the flag must outlive the dialog.
 */
#include "templates/newdocs/save_code_behind_dialog.h"

CSaveCodeBehindFilesDlg::CSaveCodeBehindFilesDlg(const CString& text, int& flag, CWnd* parent)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), text_(text), flag_(flag) {}

BOOL CSaveCodeBehindFilesDlg::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetDlgItemText(kText, text_);
  CheckDlgButton(kSaveBox, flag_ ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
  return FALSE;
}

BOOL CSaveCodeBehindFilesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kSaveBox && HIWORD(wParam) == BN_CLICKED) {
    flag_ = flag_ ? 0 : 1;
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}
