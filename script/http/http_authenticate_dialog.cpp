/*
 * Prompts for credentials: the caller fills the public fields, runs the dialog and reads them back
 * after OK.
 */
#include "script/http/http_authenticate_dialog.h"

#include "platform/dlg/ddx.h"
#include "platform/win/input/activation.h"

BOOL HTTPAuthenticateDialog::rememberPassword = FALSE;

HTTPAuthenticateDialog::HTTPAuthenticateDialog(BOOL saveAllowed, const CString& serverName, CWnd* parent)
    : CDialog(kTemplate, parent ? parent : CWnd::FromHandle(::GetActiveWindow())),
      serverName_(serverName),
      saveAllowed_(saveAllowed) {}

void HTTPAuthenticateDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kUserNameId, userName);
  DDX_Text(pDX, kPasswordId, password);
  DDX_Control(pDX, kRememberId, remember_);
}

BOOL HTTPAuthenticateDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The base call comes first because its data exchange attaches remember_, which the lines below
  // use.
  if (!message.IsEmpty()) SetDlgItemText(kMessageId, message);
  if (saveAllowed_) {
    remember_.SetCheck(rememberPassword || !password.IsEmpty() ? BST_CHECKED : BST_UNCHECKED);
    remember_.ShowWindow(SW_SHOW);
  } else {
    remember_.SetCheck(BST_UNCHECKED);
    remember_.ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void HTTPAuthenticateDialog::OnOK() {
  // The box is read while the window still exists. When saving is not allowed the hidden box is
  // unchecked, so OK clears the flag.
  rememberPassword = remember_.GetCheck() == BST_CHECKED;
  CDialog::OnOK();
}
