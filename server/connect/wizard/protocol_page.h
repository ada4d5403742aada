// How the program reaches the site's files: the access kind, and the
// server, login and password, or the local or network folder.
#pragma once

#include <memory>

#include "server/connect/wizard/site_wizard_page.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class CStaticHyperlink;

class CZSiteWizPageProtocol : public CZSiteWizardPage {
 public:
  static constexpr int kHeaderText = 17089;
  static constexpr int kQuestionText = 17090;
  static constexpr int kKindList = 17091;
  static constexpr int kServerLabel = 17092;
  static constexpr int kServerBox = 17093;
  static constexpr int kLoginLabel = 17094;
  static constexpr int kLoginBox = 17095;
  static constexpr int kPasswordLabel = 17096;
  static constexpr int kPasswordBox = 17097;
  static constexpr int kFolderLabel = 17099;
  static constexpr int kFolderBox = 17100;
  static constexpr int kChooseFolderButton = 17101;
  static constexpr int kSavePasswordBox = 17098;
  // Users of a handed-out connection bring their own login.
  static constexpr int kOwnLoginBox = 1014;
  static constexpr int kAdvancedButton = 17102;
  static constexpr int kFtpNote = 11182;
  static constexpr int kWebDAVWarning = 1004;
  static constexpr int kWebDAVNote = 1005;
  // The help topic behind the link of the WebDAV warning.
  static constexpr DWORD kWebDAVHelpTopic = 213670;
  static constexpr int kChooseFolderImage = 1078;

  explicit CZSiteWizPageProtocol(SiteWizardHost& host);
  ~CZSiteWizPageProtocol() override;
  BOOL InitPage() override;
  BOOL CanActivate() override;
  BOOL CanLeave() override;
  CWnd* GetFirstControl() override { return GetDlgItem(kKindList); }
  CWnd* GetLastControl() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnHelpRequest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The access kind of the chosen entry; -1 for none.
  int ChosenKind() const;
  void OnProtocolChange();
  void OnAdvanced();
  void OnChooseFolder();
  // The hidden save-password box follows whether a password is typed, and
  // clearing it clears the password.
  void OnPasswordChange();
  bool OwnLoginChosen() const;
  // Chosen: the login boxes are emptied and locked, their texts kept for
  // when the choice is taken back.
  void OnOwnLoginClick();
  bool TestWithCredentials();
  void OnSavePasswordClick();
  bool ApplyServer(int kind);
  bool ApplyLAN();

  std::unique_ptr<CStaticHyperlink> webdavWarning_;
  CButtonBitmapMasked chooseFolderButton_;
  CString rememberedLogin_;
  CString rememberedPassword_;
  bool ownLoginApplied_ = false;
};
