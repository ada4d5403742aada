/*
 * Connects the sidebar to the workspace, the site list and the draft messages, and registers how
 * its panel and the task help panel are made. The workspace calls receive a FrameWorkspace and
 * cast it to WorkspaceManager before use; with another kind, or null, they do nothing or give a
 * plain default. Drafts are looked up by file address or collected from the inbox.
 */
#include "shell/program/wiring/sidebar_wiring.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/sidebar/cz_sidebar_browser.h"
#include "shell/app/sidebar/sidebar_services.h"
#include "shell/app/tasks/task_help_panel.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

WorkspaceManager* AsWorkspace(FrameWorkspace* workspace) { return dynamic_cast<WorkspaceManager*>(workspace); }

CString BrowseTitle(FrameWorkspace* workspace) {
  CString title;
  // Offline is tested first, so the offline text appears whatever the workspace is; online without
  // a WorkspaceManager the title is empty.
  if (!IsWorkingOnline()) return GetLocalizedString(title, u"workspace/working offline");
  if (WorkspaceManager* manager = AsWorkspace(workspace)) title = manager->BrowseTitle();
  return title;
}

// The browse pane comes forward with the page last browsed there.
void ShowBrowser(FrameWorkspace* workspace) {
  if (WorkspaceManager* manager = AsWorkspace(workspace)) manager->GoToLastBrowsedPage(kWorkspaceBrowse);
}

void ShowDraftTrackingPage(FrameWorkspace* workspace) {
  if (WorkspaceManager* manager = AsWorkspace(workspace)) manager->ShowDraftsPage();
}

CString FriendlyAddress(FrameWorkspace* workspace, const CString& address) {
  WorkspaceManager* manager = AsWorkspace(workspace);
  // Without a workspace manager the address comes back unchanged, so the caller still has
  // something to show.
  return manager ? manager->GetFriendlyURLForRealURL(address) : address;
}

void ScheduleRefresh(FrameWorkspace* workspace) {
  if (WorkspaceManager* manager = AsWorkspace(workspace)) manager->ScheduleRefresh(true, true, false, false);
}

void RefreshDraftsAndInbox(FrameWorkspace* workspace, int flags) {
  // Any nonzero flags value counts as true; the separate bits are not passed on.
  if (WorkspaceManager* manager = AsWorkspace(workspace)) manager->RefreshDraftsAndInbox(flags != 0);
}

bool FindDraftFacts(const CString& address, DraftFacts& out) {
  const QVMessageQLWIPMetaData* draft = FindWIPMetaDataForFile(address);
  if (!draft) return false;
  out.deployedAddress = draft->GetPrimaryFileLocation(true);
  out.sender = draft->GetLastSender();
  // The sender is first stored as the message gives it and replaced only when the site has a
  // non-empty user name for it, so an unknown site or user still leaves the original sender.
  if (CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address)) {
    const CString name = site->GetSiteUserName(out.sender);
    if (!name.IsEmpty()) out.sender = name;
  }
  out.timeSent = draft->GetLastTimeSent();
  return true;
}

void CollectSentDrafts(std::vector<SentDraftRow>& out) {
  std::vector<InboxDraftItem> drafts;
  CollectInboxDrafts(drafts);
  for (const InboxDraftItem& draft : drafts) {
    // Rows are added to the end of out, which is not cleared. The braces fill the SentDraftRow
    // fields in their declared order, so a change of that order must be matched here.
    out.push_back({draft.siteIndex, draft.metaData->GetLastTimeSent(), draft.notification->url,
                   draft.metaData->GetPrimaryFileTitle(), draft.notification->GetPath()});
  }
}

}  // namespace

void WireSidebar() {
  SidebarServices& sidebar = GetSidebarServices();
  sidebar.browseTitle = BrowseTitle;
  sidebar.showBrowser = ShowBrowser;
  sidebar.showDraftTrackingPage = ShowDraftTrackingPage;
  sidebar.friendlyAddress = FriendlyAddress;
  sidebar.refreshDraftsAndInbox = RefreshDraftsAndInbox;
  sidebar.scheduleRefresh = ScheduleRefresh;
  sidebar.anySiteHasSharedSettings = AnySiteHasSharedSettingsFile;
  sidebar.findDraftFacts = FindDraftFacts;
  sidebar.collectSentDrafts = CollectSentDrafts;
  RegisterPanelClass(kSidebarPanelId, []() -> CFloaterFrame* { return new CZSidebarBrowser; });
  RegisterPanelClass(kTaskHelpPanelId, []() -> CFloaterFrame* { return new TaskHelpPanel; });
}

void UnwireSidebar() {
  RegisterPanelClass(kTaskHelpPanelId, nullptr);
  RegisterPanelClass(kSidebarPanelId, nullptr);
  // Assigning a fresh table resets the services together, so an entry added to the wiring needs no
  // line of its own here.
  GetSidebarServices() = SidebarServices();
}
