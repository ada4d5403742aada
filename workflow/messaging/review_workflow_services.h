// What the page-state machine asks of the review workflow, answered from
// the drafts' metadata: the draft folder of a site, whether a page is a
// draft handed over for review, and the other address of a reviewed file.
// Each wraps the services installed before it and hands on the rest.
#pragma once

#include "SiteManager/handlers/page_workflow_services.h"
#include "SiteManager/workflow/site_workflow_settings.h"

class ReviewPageWorkflowServices final : public PageWorkflowServices {
 public:
  explicit ReviewPageWorkflowServices(PageWorkflowServices& former) : former_(former) {}
  // A site with its shared settings file works with drafts in review.
  bool ReviewWorkflowOn(const CSiteInfo& site) override;
  bool RoleMayPublish(const CSiteInfo& site) override { return former_.RoleMayPublish(site); }
  // A draft copy hands over its published address, a published address
  // its draft copy.
  bool FindWorkInProgressAddress(const CString& address, CString& handedOver) override;
  void RemoveImageEditingNotes(const CString& address) override { former_.RemoveImageEditingNotes(address); }
  void ForgetPageImages(const CString& address) override { former_.ForgetPageImages(address); }
  CString CompanionFile(const CString& localPath) override { return former_.CompanionFile(localPath); }
  void ForgetCachedAddress(const CString& address) override { former_.ForgetCachedAddress(address); }

 private:
  PageWorkflowServices& former_;
};

class ReviewSiteWorkflowSettings final : public SiteWorkflowSettings {
 public:
  explicit ReviewSiteWorkflowSettings(SiteWorkflowSettings& former) : former_(former) {}
  int RollbackCount(const CSiteInfo& site) override { return former_.RollbackCount(site); }
  CString GuardPageName(const CSiteInfo& site) override { return former_.GuardPageName(site); }
  // "QVWIP/" under the site's address.
  CString WorkInProgressFolder(const CSiteInfo& site) override;
  void WriteGuardPage(CSiteInfo& site, const CString& channelFolder, const CString& name) override {
    former_.WriteGuardPage(site, channelFolder, name);
  }
  // The page is the draft copy of a file of a draft's last send.
  bool HandedOverForReview(const CSiteInfo& site, const CString& address) override;
  std::vector<CString> RoleTemplateNames(const CSiteInfo& site) override { return former_.RoleTemplateNames(site); }

 private:
  SiteWorkflowSettings& former_;
};
