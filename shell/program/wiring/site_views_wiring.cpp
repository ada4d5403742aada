#include "shell/program/wiring/site_views_wiring.h"

#include <memory>

#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/glue/site_error_dialog.h"
#include "script/api/application/application_neighbours.h"
#include "siteviews/shared/status/site_error_dialog.h"
#include "siteviews/shared/status/site_export_login_dialog.h"
#include "siteviews/shared/status/site_status_dialog.h"
#include "siteviews/shared/status/site_view_status_dialog.h"

namespace {

std::unique_ptr<CSiteStatusDialog> theSiteStatusDialog;
SiteErrorDialogAsker errorAsker;

SiteStatusReporter* NewScriptStatusDialog() { return new CSiteStatusDialog; }

// Nothing is written when the question cannot be put.
int AskExportForm(const CSiteInfo&) {
  CSiteExportLoginDlg dialog(nullptr);
  const INT_PTR answer = dialog.DoModal();
  return answer < 0 ? kExportCancelled : static_cast<int>(answer);
}

// The cache's scan window; the rest of the host keeps its neutral answers
// until the site windows come.
class ProgramSiteCacheHost : public SiteCacheHost {
 public:
  std::unique_ptr<SiteScanStatusWindow> CreateStatusDialog() override {
    return std::make_unique<SiteViewStatusDialog>();
  }
};

ProgramSiteCacheHost cacheHost;

}  // namespace

void WireSiteViews() {
  theSiteStatusDialog = std::make_unique<CSiteStatusDialog>();
  SetSiteStatusDialog(theSiteStatusDialog.get());
  GetApplicationNeighbours().newSiteStatusDialog = &NewScriptStatusDialog;
  SetSiteErrorDialog(&errorAsker);
  SiteDefinitionServices definitions = GetSiteDefinitionServices();
  definitions.askExportForm = &AskExportForm;
  SetSiteDefinitionServices(definitions);
  SetSiteCacheHost(&cacheHost);
}

void UnwireSiteViews() {
  if (&GetSiteCacheHost() == &cacheHost) SetSiteCacheHost(nullptr);
  SiteDefinitionServices definitions = GetSiteDefinitionServices();
  definitions.askExportForm = nullptr;
  SetSiteDefinitionServices(definitions);
  SetSiteErrorDialog(nullptr);
  GetApplicationNeighbours().newSiteStatusDialog = nullptr;
  SetSiteStatusDialog(nullptr);
  theSiteStatusDialog.reset();
}
