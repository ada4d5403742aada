// Asked before an FTP site's definition is written to a file: whether the
// file keeps the personal settings (login, password, local folders: the
// user's backup) or leaves them out (for sharing). The answer is the
// dialog's result: 11 with them, 10 without, 2 when cancelled.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kSiteExportTemplate = 851;
constexpr int kExportWithoutPersonalId = 10606;
constexpr int kExportWithPersonalId = 10605;
constexpr int kExportWithPersonal = 11;

class CSiteExportLoginDlg : public CorvelDialog {
 public:
  explicit CSiteExportLoginDlg(CWnd* parent) : CorvelDialog(kSiteExportTemplate, ActiveWindowOr(parent)) {}

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnWithoutPersonal() { choice_ = 10; }
  void OnWithPersonal() { choice_ = kExportWithPersonal; }
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  int choice_ = kExportWithPersonal;
};
