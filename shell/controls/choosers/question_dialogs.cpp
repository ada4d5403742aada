/*
 * Two modal questions built on CDialog. CYNDlg asks with its own dialog or with a message box and
 * maps both to one set of answer codes. OptionalOkDialog reads its stored "off" flag when
 * constructed, shows nothing if it is set, and stores it once the user has ticked the box;
 * ShowOptionalWarning wraps that in one call.
 */
#include "shell/controls/choosers/question_dialogs.h"

#include "foundation/desktop/modal_state.h"
#include "platform/dlg/ddx.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/yes_to_all_dialog.h"

namespace {

constexpr const char16_t* kOptionalDialogsSection = u"Optional Dialog Windows";

CWnd* DefaultOwnerIfNone(CWnd* parent) {
  DefaultModalOwnerIfNone(parent);
  return parent;
}

}  // namespace

CYNDlg::CYNDlg(const CString& message, BOOL allowCancel, BOOL useDialog, CWnd* parent)
    : CDialog(kTemplate, DefaultOwnerIfNone(parent)),
      message(message),
      allowCancel(allowCancel),
      useDialog(useDialog) {}

INT_PTR CYNDlg::DoModal() {
  if (useDialog) return CDialog::DoModal();
  const int answer = AfxMessageBox(message, MB_ICONHAND | (allowCancel ? MB_YESNOCANCEL : MB_YESNO), 0);
  if (answer == IDCANCEL) return IDCANCEL;
  // IDYES becomes IDOK, so callers test one code for yes in both forms.
  return answer == IDYES ? IDOK : kAnswerNo;
}

BOOL CYNDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  message.Replace(u'\n', u' ');
  if (GetDlgItem(kMessageId)) SetDlgItemText(kMessageId, message);
  return TRUE;
}

BOOL CYNDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // OK and Cancel are left to CDialog; these ids it does not know, so they end the dialog here.
  if (id == kAnswerYesToAll || id == kAnswerNo || id == kAnswerNoToAll) {
    EndDialog(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

OptionalOkDialog::OptionalOkDialog(const char16_t* key, const char16_t* message, unsigned templateId, CWnd* parent)
    : CDialog(templateId, DefaultOwnerIfNone(parent)), key(key), message(message) {
  dontShowAgain =
      pl::AppProfile().GetProfileString(kOptionalDialogsSection, this->key, u"FALSE").CompareNoCase(u"TRUE") == 0;
}

void OptionalOkDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  int checked = dontShowAgain ? 1 : 0;
  DDX_Check(pDX, kDontShowId, checked);
  dontShowAgain = checked != 0;
  DDX_Text(pDX, kMessageId, message);
}

INT_PTR OptionalOkDialog::DoModal() {
  if (dontShowAgain) return IDOK;
  ModalWindowState modal;
  modal.Enter(nullptr);
  // Boxes opened from this dialog can take it as owner; its own parent was settled earlier, in the
  // constructor.
  SetDefaultModalOwner(this, true);
  const INT_PTR result = CDialog::DoModal();
  ClearDefaultModalOwner(this);
  modal.Leave(true);
  // Only TRUE is ever written; an unticked box leaves the profile untouched.
  if (dontShowAgain) pl::AppProfile().WriteProfileString(kOptionalDialogsSection, key, u"TRUE");
  return result;
}

void ShowOptionalWarning(const CString& key, const CString& message) {
  OptionalOkDialog dialog(key, message, OptionalOkDialog::kWarningTemplate, nullptr);
  dialog.DoModal();
}
