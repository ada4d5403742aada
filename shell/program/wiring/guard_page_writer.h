// The guard pages the site manager puts into the folders it makes on a
// site's server, written as the messaging code writes them into its own
// folders; everything else the page workflow asks of the settings goes on
// to the settings installed before.
#pragma once

#include "SiteManager/workflow/site_workflow_settings.h"

class GuardPageWriter : public SiteWorkflowSettings {
 public:
  explicit GuardPageWriter(SiteWorkflowSettings& former) : former_(former) {}

  int RollbackCount(const CSiteInfo& site) override { return former_.RollbackCount(site); }
  CString GuardPageName(const CSiteInfo& site) override { return former_.GuardPageName(site); }
  CString WorkInProgressFolder(const CSiteInfo& site) override { return former_.WorkInProgressFolder(site); }
  void WriteGuardPage(CSiteInfo& site, const CString& channelFolder, const CString& name) override;
  bool HandedOverForReview(const CSiteInfo& site, const CString& address) override {
    return former_.HandedOverForReview(site, address);
  }
  std::vector<CString> RoleTemplateNames(const CSiteInfo& site) override { return former_.RoleTemplateNames(site); }

 private:
  SiteWorkflowSettings& former_;
};
