// Workflow settings a test sets field by field, installed while it lives;
// guard pages written are recorded as "channel folder|name".
#pragma once

#include <set>
#include <string>
#include <vector>

#include "SiteManager/workflow/site_workflow_settings.h"
#include "platform/base/strings/utf.h"

// Construction swaps this object in as the current settings and destruction puts the former ones
// back, so nested instances must go in the reverse order of their making.
class TestWorkflowSettings : public SiteWorkflowSettings {
 public:
  TestWorkflowSettings() : former_(SetSiteWorkflowSettings(this)) {}
  ~TestWorkflowSettings() override { SetSiteWorkflowSettings(former_); }
  int RollbackCount(const CSiteInfo&) override { return rollbackCount; }
  CString GuardPageName(const CSiteInfo&) override { return guardName; }
  CString WorkInProgressFolder(const CSiteInfo&) override { return wipFolder; }
  void WriteGuardPage(CSiteInfo&, const CString& channelFolder, const CString& name) override {
    // Folder "news/" and name "x.htm" are recorded as "news/|x.htm", in the order of the calls.
    written.push_back(pl::ToUtf8(channelFolder) + "|" + pl::ToUtf8(name));
  }
  bool HandedOverForReview(const CSiteInfo&, const CString& address) override {
    // Addresses match by exact UTF-8 text, so a test must insert the very spelling the code asks
    // with.
    return handedOver.count(pl::ToUtf8(address)) != 0;
  }

  std::vector<CString> RoleTemplateNames(const CSiteInfo&) override { return templates; }

  int rollbackCount = 0;
  std::vector<CString> templates;
  CString guardName;
  CString wipFolder;
  std::vector<std::string> written;
  std::set<std::string> handedOver;

 private:
  // Not owned; it must outlive this object, which reinstalls it.
  SiteWorkflowSettings* former_;
};
