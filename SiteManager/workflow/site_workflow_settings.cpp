/*
 * Keeps the one pointer through which the page workflow reaches its settings, with a plain object
 * to answer while it is null. Nothing here deletes an installed object, so its owner must keep it
 * alive until another is installed.
 */
#include "SiteManager/workflow/site_workflow_settings.h"

namespace {

class PlainWorkflowSettings : public SiteWorkflowSettings {
 public:
  int RollbackCount(const CSiteInfo&) override { return 0; }
  CString GuardPageName(const CSiteInfo&) override { return CString(); }
  CString WorkInProgressFolder(const CSiteInfo&) override { return CString(); }
  void WriteGuardPage(CSiteInfo&, const CString&, const CString&) override {}
  bool HandedOverForReview(const CSiteInfo&, const CString&) override { return false; }
  // The empty list means no restriction, not that no template is allowed.
  std::vector<CString> RoleTemplateNames(const CSiteInfo&) override { return {}; }
};

PlainWorkflowSettings& PlainSettings() {
  static PlainWorkflowSettings plain;
  return plain;
}

SiteWorkflowSettings* installedSettings = nullptr;

}  // namespace

SiteWorkflowSettings& GetSiteWorkflowSettings() { return installedSettings ? *installedSettings : PlainSettings(); }

SiteWorkflowSettings* SetSiteWorkflowSettings(SiteWorkflowSettings* settings) {
  SiteWorkflowSettings* former = installedSettings;
  installedSettings = settings;
  return former;
}
