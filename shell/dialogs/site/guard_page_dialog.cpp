/*
 * Asks for a page name in a modal dialog that starts with the caller's text. The name is handed
 * back on OK alone; any other ending leaves the caller's string as it was.
 */
#include "shell/dialogs/site/guard_page_dialog.h"

#include "platform/dlg/ddx.h"

void GuardPageAutodetectFailedDialog::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Text(exchange, kGuardPageNameEditId, name);
}

void GuardPageAutodetectFailedDialog::OnOK() {
  GetDlgItemText(kGuardPageNameEditId, name);
  CorvelDialog::OnOK();
}

bool GuardPageDialogAsker::Ask(CString& name) {
  GuardPageAutodetectFailedDialog dialog(ActiveWindowOr(nullptr));
  dialog.name = name;
  if (dialog.DoModal() != IDOK) return false;
  name = dialog.name;
  return true;
}
