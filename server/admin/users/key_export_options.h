// How the publishing server's connection key reaches users from the
// managed users page: mailed to the selected users or saved to a file. The
// notice names the server the key comes from.
#pragma once

#include "server/admin/controls/alert_box.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CSiteInfo;

class ConnectionKeyManagerExportOptions : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 2503;
  static constexpr int kMailOption = 10605;
  static constexpr int kSaveOption = 1064;
  static constexpr int kNoticePlaceholder = 1160;

  explicit ConnectionKeyManagerExportOptions(const CSiteInfo& site);

  BOOL OnInitDialog() override;
  void OnOK() override;
  int Option() const { return option_; }

 private:
  const CSiteInfo& site_;
  int option_ = 0;
  AlertBox notice_{AlertBox::kWarningKind};
};

// kMailOption, kSaveOption, or 0 when the dialog was cancelled.
int RunKeyExportOptions(const CSiteInfo& site);
