#include "shell/program/wiring/site_views_wiring.h"

#include <memory>

#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/glue/site_error_dialog.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "platform/fs/file_ops.h"
#include "script/api/application/application_neighbours.h"
#include "shell/app/open_documents.h"
#include "siteviews/files/site_columns.h"
#include "siteviews/shared/status/site_error_dialog.h"
#include "siteviews/shared/status/site_export_login_dialog.h"
#include "siteviews/shared/status/site_status_dialog.h"
#include "siteviews/shared/status/site_view_status_dialog.h"

namespace {

std::unique_ptr<CSiteStatusDialog> theSiteStatusDialog;
SiteErrorDialogAsker errorAsker;

// The editor keeps a page's path as it was opened, the site cache in its
// full Windows form.
CString FullPath(const CString& path) {
  char16_t full[4 * MAX_PATH];
  const DWORD length = GetFullPathNameW(path.GetString(), static_cast<DWORD>(std::size(full)), full, nullptr);
  return length > 0 && length < std::size(full) ? CString(std::u16string_view(full, length)) : path;
}

SiteStatusReporter* NewScriptStatusDialog() { return new CSiteStatusDialog; }

// Nothing is written when the question cannot be put.
int AskExportForm(const CSiteInfo&) {
  CSiteExportLoginDlg dialog(nullptr);
  const INT_PTR answer = dialog.DoModal();
  return answer < 0 ? kExportCancelled : static_cast<int>(answer);
}

// The cache's scan window and the editor's open pages, which the cache reads
// and watches in place of their files; the rest of the host keeps its
// neutral answers until the site windows come.
class ProgramSiteCacheHost : public SiteCacheHost {
 public:
  std::unique_ptr<SiteScanStatusWindow> CreateStatusDialog() override {
    return std::make_unique<SiteViewStatusDialog>();
  }
  CorvelDoc* FindOpenDocument(const CString& localPath) override {
    if (localPath.IsEmpty()) return nullptr;
    const CString wanted = FullPath(localPath);
    for (CorvelDoc* document : OpenPageDocuments()) {
      if (FullPath(document->GetPathName()).CompareNoCase(wanted) == 0) return document;
    }
    return nullptr;
  }
  CorvelView* FindWatchableView(CorvelDoc* document) override {
    for (CView* view : document->GetViews()) {
      if (auto* editing = dynamic_cast<CorvelView*>(view)) return editing;
    }
    return nullptr;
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
  definitions.addBuiltInColumns = &AddBuiltInColumnsOfSite;
  SetSiteDefinitionServices(definitions);
  SetSiteCacheHost(&cacheHost);
}

void UnwireSiteViews() {
  if (&GetSiteCacheHost() == &cacheHost) SetSiteCacheHost(nullptr);
  SiteDefinitionServices definitions = GetSiteDefinitionServices();
  definitions.askExportForm = nullptr;
  definitions.addBuiltInColumns = nullptr;
  SetSiteDefinitionServices(definitions);
  SetSiteErrorDialog(nullptr);
  GetApplicationNeighbours().newSiteStatusDialog = nullptr;
  SetSiteStatusDialog(nullptr);
  theSiteStatusDialog.reset();
}
