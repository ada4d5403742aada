#include "SiteManager/handlers/page_workflow_services.h"

namespace {

class PlainWorkflowServices : public PageWorkflowServices {
 public:
  bool ReviewWorkflowOn(const CSiteInfo&) override { return false; }
  bool RoleMayPublish(const CSiteInfo&) override { return false; }
  bool FindWorkInProgressAddress(const CString&, CString&) override { return false; }
  void RemoveImageEditingNotes(const CString&) override {}
  void ForgetPageImages(const CString&) override {}
  CString CompanionFile(const CString&) override { return CString(); }
  // This platform keeps no browser cache of its own.
  void ForgetCachedAddress(const CString&) override {}
};

PlainWorkflowServices& Plain() {
  static PlainWorkflowServices plain;
  return plain;
}

PageWorkflowServices* installedServices = nullptr;

}  // namespace

PageWorkflowServices& GetPageWorkflowServices() { return installedServices ? *installedServices : Plain(); }

PageWorkflowServices* SetPageWorkflowServices(PageWorkflowServices* services) {
  PageWorkflowServices* former = installedServices;
  installedServices = services;
  return former;
}
