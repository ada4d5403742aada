// Who the user is: the full name and e-mail address that go into the site
// and into every lock and message the user leaves on it.
#pragma once

#include "server/connect/wizard/site_wizard_page.h"

class CZSiteWizPagePersonal : public CZSiteWizardPage {
 public:
  static constexpr int kNameBox = 17084;
  static constexpr int kEmailBox = 17085;
  static constexpr int kNameLabel = 17155;
  static constexpr int kEmailLabel = 17156;

  explicit CZSiteWizPagePersonal(SiteWizardHost& host);
  BOOL CanActivate() override;
  BOOL CanLeave() override;
  CWnd* GetFirstControl() override { return GetDlgItem(kNameBox); }
  CWnd* GetLastControl() override { return GetDlgItem(kEmailBox); }
};

// The error key for what is missing of name and e-mail; null when both are
// there.
const char16_t* MissingPersonalText(const CString& name, const CString& email);
