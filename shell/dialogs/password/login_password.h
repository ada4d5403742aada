// The start-up password: taken from the remembered one when it still
// matches the check value, else asked for in LoginPassword, which allows
// three attempts.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kLoginPasswordTemplate = 28015;
constexpr int kLoginPasswordEdit = 1026;
constexpr int kLoginTopDescription = 11131;
constexpr int kLoginBottomDescription = 11132;
constexpr int kLoginPasswordLabel = 11133;
constexpr int kLoginAttempts = 3;

class LoginPassword : public CorvelDialog {
 public:
  // A null parent: the active window.
  LoginPassword(CWnd* parent, const CString& checkValue, bool neverRemember);
  ~LoginPassword() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString password;
  BOOL verified = FALSE;
  int attempts = 0;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;

 private:
  CEdit passwordEdit_;
  CString checkValue_;
  bool neverRemember_;
};

// The password given and true when it was verified; empty and false after
// Cancel or three wrong entries.
bool GetStartupPassword(CString& password, const CString& checkValue, bool neverRemember);
