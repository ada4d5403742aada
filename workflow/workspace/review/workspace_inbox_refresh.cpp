// Drafts and notices read afresh from the sites' servers, and the user
// told how many drafts arrived for review.
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/site_message_sync.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr UINT kNewInboxItemsTemplate = 604;
constexpr char16_t kNewInboxItemsKey[] = u"workspace/new inbox items";

}  // namespace

// Covers all sites, where CheckInbox covers one. Both hand their outcome to AnnounceDraftChanges,
// and both do nothing when no site has a shared settings file.
void WorkspaceManager::RefreshDraftsAndInbox(bool checkCurrentPage) {
  if (!AnySiteHasSharedSettingsFile()) return;
  MessageKeys changed;
  int newCount = 0;
  const bool changes = SynchroniseAllSites(changed, newCount);
  AnnounceDraftChanges(changes, newCount, checkCurrentPage);
}

// A null site stands for the site of the current page. An empty current address ends the check
// even when a site was passed in.
void WorkspaceManager::CheckInbox(CSiteInfo* site, bool checkCurrentPage) {
  if (!AnySiteHasSharedSettingsFile()) return;
  const CString address = fileStateManager_->GetURL(false, true);
  if (address.IsEmpty()) return;
  if (site == nullptr) site = CZSiteManager::GetInstance().GetSiteForURL(address);
  MessageKeys changed;
  int newCount = 0;
  const bool changes = SynchroniseSiteMessagesWithProgress(site, changed, false, false, newCount);
  AnnounceDraftChanges(changes, newCount, checkCurrentPage);
}

// The count matters only together with a change: with changed false and 3 new items, nothing is
// shown.
void WorkspaceManager::AnnounceDraftChanges(bool changed, int newInboxItems, bool checkCurrentPage) {
  if (!changed) return;
  AnnounceDraftsChanged(true);
  // Other pages are left alone, so a check in the background doesn't reload what the user is
  // looking at.
  if (checkCurrentPage && currentURL_ == GetDraftsPageURL(false)) ScheduleRefresh(true, true, false, false);
  if (newInboxItems <= 0) return;
  CString message;
  FormatLocalizedString(message, kNewInboxItemsKey, newInboxItems);
  CorvelOptionalDialog dialog(CString(kNewInboxItemsKey), message, CString(), CString(), kNewInboxItemsTemplate,
                              frame_);
  // Modal, and therefore last: the announcement and the refresh request are already made while it
  // waits for the user.
  dialog.DoModal();
}
