/*
 * Asks with a check box tied to the caller's int, which must outlive the dialog.
 */
#include "shell/dialogs/questions/dep_files_dialog.h"

#include "platform/dlg/ddx.h"

BEGIN_MESSAGE_MAP(CDepFilesDialog, CorvelDialog)
ON_COMMAND(kDepFilesDontAskId, OnDontAsk)
ON_COMMAND(kDepFilesPageOnly, OnPageOnly)
END_MESSAGE_MAP()

CDepFilesDialog::CDepFilesDialog(int* dontAsk, CWnd* parent)
    : CorvelDialog(kDepFilesTemplate, ActiveWindowOr(parent)), dontAsk_(dontAsk) {
  SetDisablesOtherWindows(true);
}

BOOL CDepFilesDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
  return TRUE;
}

void CDepFilesDialog::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Check(exchange, kDepFilesDontAskId, *dontAsk_);
}

// Flips the flag without reading the box; they agree because the exchange starts the box from the
// flag. A later Cancel does not undo the click.
void CDepFilesDialog::OnDontAsk() { *dontAsk_ = *dontAsk_ ? 0 : 1; }

void CDepFilesDialog::OnPageOnly() { EndDialog(kDepFilesPageOnly); }
