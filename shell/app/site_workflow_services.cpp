#include "shell/app/site_workflow_services.h"

#include <memory>

#include "SiteFTP/transfer/site_transfers.h"
#include "SiteManager/checks/background_page_checks.h"
#include "SiteManager/drafts/site_file_naming.h"
#include "SiteManager/handlers/page_handlers.h"

namespace {

// Each installs itself for as long as it lives.
struct SiteWorkflowServices {
  SiteTransferServices transfers;
  PageWorkflowHandlers handlers;
  SiteFileNaming naming;
  BackgroundPageChecks checks;
};

std::unique_ptr<SiteWorkflowServices> g_siteWorkflow;

}  // namespace

void StartSiteWorkflowServices() {
  if (!g_siteWorkflow) g_siteWorkflow = std::make_unique<SiteWorkflowServices>();
}

void StopSiteWorkflowServices() { g_siteWorkflow.reset(); }
