// The remote root folder of an FTP or SFTP site, asked when it was not
// found on its own, and proved by test uploads.
#pragma once

#include "server/connect/wizard/site_wizard_page.h"

class CZSiteWizPageFTP : public CZSiteWizardPage {
 public:
  static constexpr int kExplanation = 17103;
  static constexpr int kLabel = 17104;
  static constexpr int kFolderBox = 17105;

  explicit CZSiteWizPageFTP(SiteWizardHost& host);
  BOOL CanActivate() override;
  BOOL CanLeave() override;
  CWnd* GetFirstControl() override { return GetDlgItem(kFolderBox); }
  CWnd* GetLastControl() override { return GetDlgItem(kFolderBox); }

 private:
  bool ReportFailure(const CString& error);
};
