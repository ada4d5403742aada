// The log-in question for a site: a message, the user name (editable only
// when allowed), the password, and whether to keep the password (offered
// unless switched off). The message box grows to its text and the controls
// below it move with it.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class CSiteInfo;

class CZPasswordDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14036;
  static constexpr int kMessageId = 11164;
  static constexpr int kUserLabelId = 11165;
  static constexpr int kUserEditId = 11177;
  static constexpr int kPasswordLabelId = 11008;
  static constexpr int kPasswordEditId = 10318;
  static constexpr int kSavePasswordId = 1178;
  static constexpr int kSeparatorId = 17157;
  static constexpr int kHelpId = 57670;
  static constexpr DWORD kHelpTopic = 145108;

  // A null parent: the active window.
  explicit CZPasswordDialog(CWnd* parent);

  // The message names the site's host and name; the site's login and
  // password are shown to start with.
  void SetSite(const CSiteInfo& site);
  void SetMessage(const CString& text) { message_ = text; }
  void SetUserName(const CString& name) { startUserName_ = name; }
  void SetPassword(const CString& password) { password_ = password; }
  // Both shown to start with, in the login and password boxes.
  void SetLoginAndPassword(const CString& login, const CString& password) {
    startUserName_ = login;
    password_ = password;
  }
  void AllowUserNameEdit() { userNameEditable_ = true; }
  void OfferSavePassword(bool offer) { offerSave_ = offer; }

  const CString& GetUserName() const { return userName_; }
  const CString& GetPassword() const { return password_; }

  BOOL OnInitDialog() override;
  void OnOK() override;

  // After OK: the save box was checked.
  bool savePassword = false;

 protected:
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  void FitMessage();
  void PlaceSaveBox();

  CString message_;
  CString startUserName_;
  CString userName_;
  CString password_;
  bool userNameEditable_ = false;
  bool offerSave_ = true;
};
