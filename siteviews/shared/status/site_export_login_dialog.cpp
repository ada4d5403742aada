/*
 * Offers two export choices and ends with a number for the one picked. A click stores its value in
 * choice_ and leaves the dialog open; OK then returns what is stored.
 */
#include "siteviews/shared/status/site_export_login_dialog.h"

#include "shell/dialogs/base/dialog_help.h"

BEGIN_MESSAGE_MAP(CSiteExportLoginDlg, CorvelDialog)
ON_COMMAND(kExportWithoutPersonalId, OnWithoutPersonal)
ON_COMMAND(kExportWithPersonalId, OnWithPersonal)
ON_COMMAND(kHelpCommandId, OnHelpButton)
END_MESSAGE_MAP()

BOOL CSiteExportLoginDlg::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SendDlgItemMessage(kExportWithoutPersonalId, BM_SETCHECK, BST_UNCHECKED);
  // Matches the starting value of choice_, so OK without a click returns 11.
  SendDlgItemMessage(kExportWithPersonalId, BM_SETCHECK, BST_CHECKED);
  if (CWnd* help = GetDlgItem(kHelpCommandId)) help->ShowWindow(SW_HIDE);
  return TRUE;
}

void CSiteExportLoginDlg::OnOK() { EndDialog(choice_); }

void CSiteExportLoginDlg::OnHelpButton() { ShowDialogHelp(kPageHelpBase + kSiteExportTemplate, kHelpContextCommand); }
