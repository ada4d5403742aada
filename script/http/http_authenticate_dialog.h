// The prompt for a user name and a password when a web server or a proxy
// asks the site-connection code to authenticate (dialog template 882).
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/afx_dialog.h"

class HTTPAuthenticateDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 882;
  static constexpr int kUserNameId = 1026;
  static constexpr int kPasswordId = 1027;
  static constexpr int kMessageId = 0xFFFF;
  static constexpr int kRememberId = 10308;

  // A null parent: the active window.
  HTTPAuthenticateDialog(BOOL saveAllowed, const CString& serverName, CWnd* parent = nullptr);

  // Program-wide: the caller sets it before the dialog opens and reads it
  // after OK; OK sets it from the check box.
  static BOOL rememberPassword;

  CString userName;
  CString password;
  // When not empty it replaces the template's text.
  CString message;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString serverName_;
  BOOL saveAllowed_;
  CButton remember_;
};
