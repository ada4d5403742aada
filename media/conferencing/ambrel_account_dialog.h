// The choice of one of the accounts a login belongs to, as the server
// listed them; after OK the caller reads selectedAccountId.
#pragma once

#include <utility>
#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class AmbrelAccountDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 29093;
  static constexpr int kAccountBoxId = 1180;
  static constexpr int kHelpId = 9;
  static constexpr DWORD kHelpTopic = 160165;

  explicit AmbrelAccountDialog(CWnd* parent);

  // Once per account, in the server's order, before DoModal.
  void AddAccount(const CString& name, int accountId);

  BOOL OnInitDialog() override;

  int selectedAccountId = 0;

 protected:
  void OnAccountChanged();
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  CComboBox accountBox_;
  std::vector<std::pair<CString, int>> accounts_;
};
