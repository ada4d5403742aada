/*
 * Fills a combo box with the accounts gathered by AddAccount and keeps selectedAccountId in step
 * with the chosen row, which doubles as the index into accounts_.
 */
#include "media/conferencing/ambrel_account_dialog.h"

#include "shell/dialogs/base/dialog_help.h"

BEGIN_MESSAGE_MAP(AmbrelAccountDialog, CorvelDialog)
ON_CONTROL(CBN_SELCHANGE, kAccountBoxId, OnAccountChanged)
ON_COMMAND(kHelpId, OnHelp)
END_MESSAGE_MAP()

AmbrelAccountDialog::AmbrelAccountDialog(CWnd* parent) : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {}

void AmbrelAccountDialog::AddAccount(const CString& name, int accountId) { accounts_.emplace_back(name, accountId); }

BOOL AmbrelAccountDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  accountBox_.SubclassDlgItem(kAccountBoxId, this);
  if (!accounts_.empty()) {
    for (const auto& account : accounts_) accountBox_.AddString(account.first);
    accountBox_.SetCurSel(0);
    // Setting the selection from code sends no CBN_SELCHANGE, so the first id is taken here; with
    // no accounts it stays 0.
    selectedAccountId = accounts_.front().second;
  }
  return TRUE;
}

void AmbrelAccountDialog::OnAccountChanged() {
  const int index = accountBox_.GetCurSel();
  // GetCurSel gives -1 without a selection; the previous id then stays.
  if (index >= 0 && index < static_cast<int>(accounts_.size())) selectedAccountId = accounts_[index].second;
}

void AmbrelAccountDialog::OnHelp() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }
