// The site administrator's password: checked against, or replaced by, a
// 16-byte digest of (password + salt) with a short salt. The password
// itself is never kept; digest and salt belong to the caller (the site's
// shared settings).
#pragma once

#include "foundation/crypto/digest_text.h"
#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kPasswordDialogTemplate = 28002;
constexpr UINT kChangePasswordDialogTemplate = 28001;
constexpr int kPasswordEditId = 10318;
constexpr int kPasswordLabelId = 11008;
constexpr int kOldPasswordEditId = 11020;
constexpr int kNewPasswordEditId = 11021;
constexpr int kConfirmPasswordEditId = 11022;
constexpr int kOldPasswordLabelId = 11023;
constexpr DWORD kPasswordHelpTopic = 159074;
constexpr DWORD kChangePasswordHelpTopic = 159073;
// Salts are this many random hexadecimal digits.
constexpr int kPasswordSaltLength = 4;

// The digest of password + salt (zero when both are empty).
void PasswordDigest(const CString& password, const CString& salt, BYTE digest[kDigestBytes]);

class CorvelPasswordDialog : public CorvelDialog {
 public:
  // A null title keeps the template's.
  CorvelPasswordDialog(CWnd* parent, const BYTE digest[kDigestBytes], const CString& salt, const char16_t* title);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnHelp();

  DECLARE_MESSAGE_MAP()

 private:
  CEdit passwordEdit_;
  CStatic label_;
  const char16_t* title_ = nullptr;
  BYTE digest_[kDigestBytes] = {};
  CString salt_;
};

class CorvelChangePasswordDialog : public CorvelDialog {
 public:
  CorvelChangePasswordDialog(CWnd* parent, const BYTE oldDigest[kDigestBytes], const CString& oldSalt,
                             const char16_t* title);

  BOOL OnInitDialog() override;
  void OnOK() override;

  const BYTE* NewDigest() const { return newDigest_; }
  const CString& NewSalt() const { return newSalt_; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnHelp();

  DECLARE_MESSAGE_MAP()

 private:
  CEdit oldEdit_;
  CEdit newEdit_;
  CEdit confirmEdit_;
  CStatic oldLabel_;
  BYTE oldDigest_[kDigestBytes] = {};
  CString oldSalt_;
  BYTE newDigest_[kDigestBytes] = {};
  CString newSalt_;
  const char16_t* title_ = nullptr;
};

// True without asking when no password is set (zero digest), else when the
// right password was given and OK pressed.
bool CheckAdminPassword(CWnd* parent, const BYTE digest[kDigestBytes], const CString& salt, const char16_t* title);
// On OK the new digest and salt; on Cancel false with a zero digest and
// the salt untouched.
bool RunChangePasswordDialog(CWnd* parent, const BYTE oldDigest[kDigestBytes], const CString& oldSalt,
                             BYTE newDigest[kDigestBytes], CString& newSalt, const char16_t* title);
