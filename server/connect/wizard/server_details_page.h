// The remote root folder of an FTP or SFTP site, asked when it was not
// found on its own, and proved by test uploads.
#pragma once

#include "server/connect/wizard/site_wizard_page.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class CZSiteWizPageFTP : public CZSiteWizardPage {
 public:
  static constexpr int kExplanation = 17103;
  static constexpr int kLabel = 17104;
  static constexpr int kFolderBox = 17105;
  static constexpr int kChooseButton = 17198;

  explicit CZSiteWizPageFTP(SiteWizardHost& host);
  BOOL InitPage() override;
  BOOL CanActivate() override;
  BOOL CanLeave() override;
  CWnd* GetFirstControl() override { return GetDlgItem(kFolderBox); }
  CWnd* GetLastControl() override { return GetDlgItem(kChooseButton); }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // The server's folders from its top, whatever root the site has yet.
  void OnChooseFolder();
  bool ReportFailure(const CString& error);

  CButtonBitmapMasked chooseButton_;
};
