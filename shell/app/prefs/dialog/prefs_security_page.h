// The preference page of the start-up password: turning it on sets a new
// check value and makes every server site require it; it cannot be turned
// off while sites exist, nor changed at all when this run's password was
// not given while sites exist.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/app/prefs/store/general_prefs.h"
#include "shell/dialogs/sheets/list_page.h"

constexpr UINT kPrefsSecurityTemplate = 28014;
constexpr int kNewPasswordEdit = 1027;
constexpr int kConfirmNewPasswordEdit = 1028;
constexpr int kNewPasswordLabel = 11127;
constexpr int kConfirmNewPasswordLabel = 11129;
constexpr int kSecurityHelpText = 11134;
constexpr int kRequirePasswordCheck = 11128;
constexpr int kAlwaysPromptCheck = 11130;

class CListSheetDialog;

class PrefsSecurity : public CListPage {
 public:
  // A non-zero openOption offers a new password at once.
  PrefsSecurity(CListSheetDialog* sheet, int openOption);

  BOOL InitPage() override;
  int GetPageId() override { return kPrefsSecurityTemplate; }
  void OnApply() override;

  SecurityPrefs security;
  BOOL edited = FALSE;
  BOOL settingText = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void EnablePasswordControls(bool enable);
  void Refuse(const char16_t* key);
  // False when the user refused or the fields were refused.
  bool CheckNewPassword(bool& newPassword, CString& typed);
  void RequireOnEveryServerSite();

  CListSheetDialog* sheet_;
  int openOption_;
  int siteCount_ = 0;
  CEdit passwordEdit_;
  CEdit confirmEdit_;
};
