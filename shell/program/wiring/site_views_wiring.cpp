#include "shell/program/wiring/site_views_wiring.h"

#include <memory>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/glue/site_error_dialog.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/site_file_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/frames/watchable_view.h"
#include "platform/fs/file_ops.h"
#include "script/api/application/application_neighbours.h"
#include "shell/app/open_documents.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/choosers/yes_to_all_dialog.h"
#include "siteviews/files/site_columns.h"
#include "siteviews/files/site_window_link.h"
#include "siteviews/links/site_change_links_dialog.h"
#include "siteviews/links/site_update_dialog.h"
#include "siteviews/shared/status/site_error_dialog.h"
#include "siteviews/shared/status/site_export_login_dialog.h"
#include "siteviews/shared/status/site_status_dialog.h"
#include "siteviews/shared/status/site_view_status_dialog.h"

namespace {

std::unique_ptr<CSiteStatusDialog> theSiteStatusDialog;
SiteErrorDialogAsker errorAsker;
YesToAllDialogQuestion yesToAllQuestion;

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

// The site window, which stops drawing the cache while it changes, the
// cache's scan window, the editor's open pages, which the cache reads and
// watches in place of their files, the link dialogs after moves and the
// site window's file trees, which list a rewritten file again; the rest of
// the host keeps its neutral answers.
class ProgramSiteCacheHost : public SiteCacheHost {
 public:
  void SuspendSiteViews() override { SiteFileCommands::Get().SuspendSiteViews(); }
  void ResumeSiteViews(bool refresh) override { SiteFileCommands::Get().ResumeSiteViews(refresh); }
  // The site's moves come from its own operations, which never rewrite the
  // links inside a moved page: the dialog does.
  std::unique_ptr<LinkUpdateRun> CreateUpdateDialog(SiteMgr& manager, const CStringArray& oldPaths,
                                                    const CStringArray& newPaths, bool ask) override {
    SiteUpdateRequest request;
    request.manager = &manager;
    request.oldPaths = &oldPaths;
    request.newPaths = &newPaths;
    request.prompt = ask;
    request.fixMovedPages = true;
    request.refreshIncoming = true;
    return std::make_unique<SiteUpdateRun>(request);
  }
  void RunChangeLinksDialog(SiteMgr& manager) override { ::RunChangeLinksDialog(manager); }
  LinkUpdateMode GetLinkUpdateMode() override {
    switch (GetPrefsModel().general.values().updateLinks) {
      case static_cast<int>(LinkUpdateMode::kAsk): return LinkUpdateMode::kAsk;
      case static_cast<int>(LinkUpdateMode::kAlways): return LinkUpdateMode::kAlways;
      default: return LinkUpdateMode::kNever;
    }
  }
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
  CView* FindWatchableView(CorvelDoc* document) override { return ::FindWatchableView(*document); }
  void MarkSiteFilesChanged() override {
    if (SiteWindowLink* window = CurrentSiteWindowLink()) window->RequestRefresh();
  }
};

ProgramSiteCacheHost cacheHost;

// What folder walks and the image store's move list take from the sites:
// cloaking by the site's rules, and the link updates after moves.
class ProgramSiteFileServices : public SiteFileServices {
 public:
  bool IsCloakedFolder(const CString& folderPath, CSiteInfo* site) override {
    return site && site->IsCloakedByFolder(folderPath);
  }
  bool IsCloakedFile(const CString& fileName, CSiteInfo* site) override {
    return site && site->IsCloakedByExtension(fileName);
  }
  void UpdateLinksForMovedFiles(SiteLinkOwner* owner, MovedSiteFiles& moved) override {
    const auto* site = dynamic_cast<SiteOfMovedFiles*>(owner);
    const auto* paths = dynamic_cast<MovedSitePaths*>(&moved);
    if (site && paths) SiteMgr::UpdateLinksAfterMove(paths->oldPaths, paths->newPaths, site->site);
  }
  int FixImageLink(const CString& pageURL, const CString& siteRootURL, const CString& oldAddress,
                   const CString& newAddress) override {
    return SiteMgr::FixImageLink(pageURL, siteRootURL, oldAddress, newAddress) ? 1 : 0;
  }
};

// The transfers' batch is the open yes-to-all scope: a question asked with
// none open is about the one file under way.
int OpenTransferBatches() { return GetYesToAllScopeCount(); }
bool TransferOfOneFile() { return GetYesToAllScopeCount() == 0; }

}  // namespace

SiteFileServices& ProgramSiteFiles() {
  static ProgramSiteFileServices files;
  return files;
}

void WireSiteViews() {
  theSiteStatusDialog = std::make_unique<CSiteStatusDialog>();
  SetSiteStatusDialog(theSiteStatusDialog.get());
  GetApplicationNeighbours().newSiteStatusDialog = &NewScriptStatusDialog;
  SetSiteErrorDialog(&errorAsker);
  SetYesToAllQuestion(&yesToAllQuestion);
  GetBatchFileState().batchCount = OpenTransferBatches;
  GetBatchFileState().singleFileTransfer = TransferOfOneFile;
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
  GetBatchFileState().batchCount = nullptr;
  GetBatchFileState().singleFileTransfer = nullptr;
  SetYesToAllQuestion(nullptr);
  SetSiteErrorDialog(nullptr);
  GetApplicationNeighbours().newSiteStatusDialog = nullptr;
  SetSiteStatusDialog(nullptr);
  theSiteStatusDialog.reset();
}
