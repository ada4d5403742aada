// The conferencing server's settings: its address, the login, the password
// and whether the two are remembered. The caller fills the values, shows
// the dialog and reads them back after OK.
#pragma once

#include <memory>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CStaticHyperlink;

class AmbrelSettingsDlg : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 29091;
  static constexpr int kServerURLId = 1175;
  static constexpr int kLoginId = 1176;
  static constexpr int kPasswordId = 1177;
  static constexpr int kRememberId = 1178;
  static constexpr int kMoreInfoId = 1179;
  static constexpr int kHelpId = 9;
  static constexpr DWORD kHelpTopic = 160163;

  // A null parent is the active window.
  explicit AmbrelSettingsDlg(CWnd* parent);
  ~AmbrelSettingsDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString serverURL;
  CString login;
  CString password;
  BYTE remember = 0;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  LRESULT OnLinkClicked(WPARAM, LPARAM address);
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CStaticHyperlink> moreInfoLink_;
  CButton rememberBox_;
};
