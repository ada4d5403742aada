/*
 * Plugs the template and library item updating into the service tables through which saves,
 * document commands, scripts, the site list and the frame managers call it. Small adapters stand
 * between: they answer for a null page, reorder or narrow arguments and results, and look up the
 * site a page belongs to. The tables are shared by the whole program, so a slot works only between
 * WireTemplateUpdates and UnwireTemplateUpdates, and a slot added to the one needs its reset in
 * the other.
 */
#include "shell/program/wiring/template_updates_wiring.h"

#include <vector>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "SiteManager/site_manager.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/view/commands/object_command_services.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "script/api/application/application_behavior_natives.h"
#include "script/api/templates/template_natives.h"
#include "shell/app/frames/document/frame_managers.h"
#include "styles-ui/htmlstyles/html_style_palette.h"
#include "templates/apply/apply_template.h"
#include "templates/update/library_item_insertion.h"
#include "templates/update/query_update_tracker.h"
#include "templates/update/update_context.h"
#include "templates/update/update_site_dialog.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// The view commands show the nested-template message themselves.
int UpdateDocumentFromTemplates(CorvelDoc* doc, bool templates, bool libraryItems, const RunRange& range) {
  if (!doc) return kApplyNothing;
  UpdateDocContext context;
  // Library items go first here, the reverse of this function's own parameters. Both are bool, so
  // a swap would compile and update the wrong kind.
  SetUpdateKinds(libraryItems, templates);
  const int result = context.UpdateOpenDocument(*doc, &range, nullptr);
  // Results up to kApplyChanged pass through, as does kApplyTemplateUnreadable; other codes are
  // turned into kApplyNothing. The comparison leans on the numeric order of the kApply codes.
  return result <= kApplyChanged || result == kApplyTemplateUnreadable ? result : kApplyNothing;
}

// False means either that there is no page or that UpdateDocument returned false; the caller
// cannot tell the two apart.
bool UpdateCurrentPage(CorvelDoc* page, const RunRange& selection, bool libraryItems, bool fromTemplate,
                       const TemplateReplacement* replacement) {
  return page && UpdateDocument(*page, &selection, libraryItems, fromTemplate, replacement);
}

bool InsertLinkedLibraryItem(CorvelDoc* page, const RunRange& selection, const CString& path) {
  return page && InsertLibraryItemAtDocument(*page, selection, path, true);
}

// The site cache knows which pages link to a file; an incomplete cache
// answers nothing (the caller then offers the whole site).
bool FindFilesLinkingTo(const CString& path, std::vector<CString>& out, bool buildMissing, bool skipExcluded) {
  // The names are collected in a separate array, so out keeps what it held when the cache cannot
  // answer. On success they are appended, not put in place of earlier entries.
  CStringArray users;
  if (!SiteMgr::GetReferrers(path, users, false, buildMissing, skipExcluded)) return false;
  for (INT_PTR i = 0; i < users.GetSize(); ++i) out.push_back(users[i]);
  return true;
}

CString AdministratorContact() { return WorkspaceManager::GetAdministratorContactText(false, true); }

// Without an HTML styles panel there is nothing to point, and the call does nothing.
void PointStylesPanel(const CString& siteRootURL) {
  if (HStylePaletteFrame* panel = GetHStylePaletteFrame()) panel->SetSiteURL(siteRootURL);
}

// The script names the page; the dialog works on its site's root. A page
// that is only browsed lies in no site's folder: the site of the address
// the window shows.
void UpdatePagesOfPageSite(const CString& pagePath, int kinds) {
  // Only the folder's address is used for the lookup; siteRootURL is filled because the call
  // returns both.
  CString folderURL, siteRootURL;
  MakeFolderFileURLs(pagePath, folderURL, siteRootURL);
  CString siteRoot = NeighbourFindSiteRootForURL(folderURL);
  const WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  // The window's address is tried only when the page's folder gave no site and a workspace is
  // active. An unknown address leaves siteRoot empty.
  if (siteRoot.IsEmpty() && workspace) {
    if (const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(workspace->CurrentURL()))
      siteRoot = site->m_LocalDirectory;
  }
  // The dialog opens even when no site was found; it then receives an empty root.
  OpenUpdatePagesDialog(siteRoot, kinds);
}

}  // namespace

void WireTemplateUpdates() {
  DocumentSaveServices& saving = GetDocumentSaveServices();
  saving.openSaveTracker = OpenSaveUpdateTracker;
  saving.closeSaveTracker = CloseSaveUpdateTracker;
  GetDocumentCommandServices().openUpdatePagesDialog = OpenUpdatePagesDialog;
  GetBehaviorNeighbours().updatePages = UpdatePagesOfPageSite;
  GetObjectCommandServices().updateFromTemplates = UpdateDocumentFromTemplates;
  GetTemplateNeighbours().updateCurrentPage = UpdateCurrentPage;
  GetTemplateNeighbours().insertLibraryItem = InsertLinkedLibraryItem;
  GetTemplateUpdateServices().pointStylesPanelAtSite = PointStylesPanel;
  GetTemplateUpdateServices().findFilesUsing = FindFilesLinkingTo;
  GetTemplateUpdateServices().administratorContact = AdministratorContact;
  GetSiteListServices().refreshTemplateLists = OnSiteListChanged;
  GetFrameManagerHooks().siteUpdateRunning = IsUpdateRunning;
  GetFrameManagerHooks().closeSiteUpdateDialog = CloseUpdatePagesDialog;
}

void UnwireTemplateUpdates() {
  GetFrameManagerHooks().siteUpdateRunning = nullptr;
  GetFrameManagerHooks().closeSiteUpdateDialog = nullptr;
  GetSiteListServices().refreshTemplateLists = nullptr;
  // The dialog is closed while the services reset below are still in place, so its closing can
  // still reach them.
  CloseUpdatePagesDialog();
  GetTemplateNeighbours().updateCurrentPage = nullptr;
  GetTemplateNeighbours().insertLibraryItem = nullptr;
  GetTemplateUpdateServices().pointStylesPanelAtSite = nullptr;
  GetTemplateUpdateServices().findFilesUsing = nullptr;
  GetTemplateUpdateServices().administratorContact = nullptr;
  GetObjectCommandServices().updateFromTemplates = nullptr;
  GetBehaviorNeighbours().updatePages = nullptr;
  GetDocumentCommandServices().openUpdatePagesDialog = nullptr;
  DocumentSaveServices& saving = GetDocumentSaveServices();
  saving.openSaveTracker = nullptr;
  saving.closeSaveTracker = nullptr;
}
