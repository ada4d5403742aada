// Asks for the publishing server's address when a site's notifications are
// switched on, and whether its connection-key manager is wanted as well.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class AskURLDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 112;
  static constexpr int kAddressEdit = 11152;
  static constexpr int kKeyManagerCheck = 1156;
  static constexpr int kHelpButton = 9;

  // A null parent: the active window.
  explicit AskURLDialog(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString address{u"https://"};
  bool keyManager = true;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
