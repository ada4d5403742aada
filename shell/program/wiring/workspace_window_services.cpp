#include "shell/program/wiring/workspace_window_services.h"

#include <vector>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/runtime/js_interp.h"
#include "server/connect/online_neighbours.h"
#include "shell/program/wiring/workspace_script.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// Judged from the page's kind: saving honours the mark of a page the user
// edits in another program, outside editing does not.
bool IsCurrentPageEditable(WorkspaceManager& workspace, int mode) {
  return workspace.ShouldUseDefaultEditor(mode != 0);
}

// The draft file of a picture, in the editor the user chose for its kind or
// else the desktop's.
void OpenInImageEditor(WorkspaceManager&, const CString& fileURL) {
  WorkspaceManager::LaunchOutsideEditor(fileURL, true);
}

// What the active window showed when the program went offline, shown again
// when it comes back online.
CString& PageLeftOnline() {
  static CString page;
  return page;
}

void ShowOfflinePage(const CString& offlinePage) {
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  if (!workspace) return;
  PageLeftOnline() = workspace->CurrentURL();
  workspace->GoToURL(offlinePage, kWorkspaceBrowse, 0, 0);
}

void ReturnOnline() {
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  const CString left = PageLeftOnline();
  PageLeftOnline().Empty();
  if (!workspace) return;
  const int state = workspace->CurrentState();
  if (state == kWorkspaceBrowse || state == kWorkspaceInBox)
    workspace->GoToURL(left.IsEmpty() ? workspace->GetLastSiteURL() : left, state, 0, 0);
  workspace->RefreshDraftsAndInbox(false);
  workspace->ScheduleRefresh(true, true, false, false);
}

void GoToStartPage(int fromIdle, int force) {
  if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame()) workspace->UpdateUI(fromIdle != 0, force != 0);
}

void ShowWorkspaceEditor() {
  JSDocChangeScope change;
  if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame()) workspace->ActivateEditorView();
}

// The site list read anew: the window's panes and every site's drafts.
void RefreshWorkspaces() {
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  if (!workspace) return;
  workspace->RefreshDraftsAndInbox(true);
  workspace->ScheduleRefresh(true, true, false, false);
}

// The site cache knows the links between the local copies of a site's
// pages; the referrers are named by their site addresses as the page is.
void FindReferringPages(const CString& address, std::vector<CString>& referrers) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (!site) return;
  CStringArray paths;
  if (!SiteMgr::GetReferrers(CZSiteManager::GetInstance().GetLocalPath(address, kLocationLocal), paths, false, true,
                             false))
    return;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    CString url;
    if (site->LocalPathToURL(paths[i], url)) referrers.push_back(url);
  }
}

}  // namespace

void WireWorkspaceWindowServices() {
  GetWorkspaceEventServices().isCurrentPageEditable = IsCurrentPageEditable;
  GetWorkspaceEventServices().openInImageEditor = OpenInImageEditor;
  GetOnlineNeighbours().showOfflinePage = ShowOfflinePage;
  GetOnlineNeighbours().returnOnline = ReturnOnline;
  GetDocumentSaveServices().workspaceGoToStartPage = GoToStartPage;
  GetSiteListServices().showWorkspaceEditor = ShowWorkspaceEditor;
  GetSiteScriptNeighbours().refreshWorkspaces = RefreshWorkspaces;
  GetWorkspaceEventNeighbours().findReferringPages = FindReferringPages;
}

void UnwireWorkspaceWindowServices() {
  GetWorkspaceEventServices().isCurrentPageEditable = nullptr;
  GetWorkspaceEventServices().openInImageEditor = nullptr;
  GetOnlineNeighbours().showOfflinePage = nullptr;
  GetOnlineNeighbours().returnOnline = nullptr;
  GetDocumentSaveServices().workspaceGoToStartPage = nullptr;
  GetSiteListServices().showWorkspaceEditor = nullptr;
  GetSiteScriptNeighbours().refreshWorkspaces = nullptr;
  GetWorkspaceEventNeighbours().findReferringPages = nullptr;
  PageLeftOnline().Empty();
}
