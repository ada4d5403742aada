// The wizard's welcome: what a new connection does, worded for the very
// first site or a later one.
#pragma once

#include "server/connect/wizard/site_wizard_page.h"

class CZSiteWizPageBegin : public CZSiteWizardPage {
 public:
  static constexpr int kHeader = 17118;
  static constexpr int kExplanation = 17119;

  explicit CZSiteWizPageBegin(SiteWizardHost& host);
  BOOL CanActivate() override;
};
