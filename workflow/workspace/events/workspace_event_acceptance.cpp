/*
 * Decides whether a workspace event may run at this moment, and translates workspace events into
 * file state events. CanProcessEvent gathers what is known about the site, page, user, role and
 * draft message into one set of facts and leaves the verdict to DecideWorkspaceEvent. The lock
 * query and the precheck are handed over as callbacks, so they run only if the decision calls
 * them. A site manager failure on the way becomes a refusal with its own reason instead of an
 * exception for the caller.
 */
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "foundation/strings/string_tables.h"
#include "server/admin/records/role_lookups.h"
#include "workflow/workspace/events/event_acceptance.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr int kNoFileOnServer = 1;
constexpr int kServerFile = 2;
constexpr int kLockedOnServer = 3;

// The lock query: the machine's settled answer, else the server's.
int ServerStatus(FileStateManager& machine, const CString& address, CString& name, CString& email) {
  // A held lock settles the matter at once and a free one skips the server query; any other status
  // asks the server for the lock's owner. name and email are passed to whichever source is asked.
  const int lock = machine.GetLockStatus(name, email);
  if (lock == FileStateManager::kLockHeld) return kLockedOnServer;
  if (lock != FileStateManager::kLockFree &&
      CZSiteManager::GetInstance().GetLockOwner(address, kLocationLive, name, email))
    return kLockedOnServer;
  return machine.HasServerFile() ? kServerFile : kNoFileOnServer;
}

// The publishing and text-only rights come from the current group, the home page from the group
// settings of the page's site. Without a site the function stops early, as siteIndex is then no
// index to look up.
void ReadRole(CSiteInfo* site, int siteIndex, EventAcceptanceFacts& facts) {
  if (const CZGroupSettings* role = GetCurrentGroupSettings()) {
    facts.hasRole = true;
    facts.roleCanPublish = role->group_can_publish;
    facts.roleTextOnly = role->edit_text_only_in_non_templates;
  }
  if (site == nullptr) return;
  const CZGroupSettings* siteRole = GetSiteGroupSettings(siteIndex);
  facts.siteHomePage = siteRole ? siteRole->GetHomePage(true) : CString();
}

}  // namespace

// Several workspace events share one file state event, for example kEdit and kEditWIP both give
// kEventEdit. One with no counterpart, such as kEmailReview, gives kNoFileStateEvent.
int WorkspaceManager::ToFileStateEvent(int workspaceEvent) {
  using namespace ws_event;
  switch (workspaceEvent) {
    case kCreate: return kEventCreate;
    case kEdit:
    case kEditWIP: return kEventEdit;
    case kPublish:
    case kPublishWIP: return kEventPublish;
    case kSaveAndPublish: return kEventSaveAndPublish;
    case kRevert:
    case kCancelWIP: return kEventRevert;
    case kClose: return kEventClose;
    case kDelete: return kEventDelete;
    case kSend:
    case kSendWIP:
    case kTakeBackWIP: return kEventSend;
    default: return kNoFileStateEvent;
  }
}

// reason and error may both be null. When reason is given it is written on acceptance too, with
// whatever the decision left in it, starting from kBlockNone.
bool WorkspaceManager::CanProcessEvent(int event, int* reason, CString* error) {
  QVNotesCache notes(NotesCacheContents);
  EventAcceptanceFacts facts;
  int answerReason = kBlockNone;
  bool answer = false;
  try {
    CZSiteManager& sites = CZSiteManager::GetInstance();
    int siteIndex = -1;
    CSiteInfo* site = sites.GetSiteForURL(currentURL_, &siteIndex);
    facts.online = IsWorkingOnline();
    facts.fileState = fileStateManager_->GetState(false);
    facts.pageURL = fileStateManager_->GetURL(false, true);
    facts.state = state_;
    facts.hasSite = site != nullptr;
    // A page that belongs to no site counts as connected, so it is not refused on account of a
    // connection it does not have.
    facts.connectionOK = site == nullptr || site->GetConnectionState() == kSiteEnabled;
    facts.directEdit = site != nullptr && site->m_IsTemporary;
    facts.inWIPFolder = site != nullptr && IsInWIPFolder(*site, facts.pageURL);
    facts.framesetShown = browser_ != nullptr && browser_->IsFrameset();
    facts.lastStatusCode = lastStatusCode_;
    const auto findDraft = GetWorkspaceEventNeighbours().findDraftMessage;
    facts.hasDraftMessage = findDraft && findDraft(currentURL_, facts.draft);
    facts.userIsRecipient = IsUserRecipient(currentURL_);
    facts.userName = fileStateManager_->GetUserName();
    facts.userEmail = fileStateManager_->GetUserEmail();
    facts.workflowLockName = LookupLocalizedString(u"czWorkflow/workflow lock name");
    ReadRole(site, siteIndex, facts);
    facts.hasEditRights = sites.GetSiteWithEditRights(facts.pageURL) != nullptr;
    // The draft's address is looked at only if a message was found, since otherwise facts.draft
    // was not filled in.
    facts.draftSiteIsPageSite =
        facts.hasDraftMessage && site != nullptr && sites.GetSiteForURL(facts.draft.primaryAddress) == site;
    facts.noServerLockForDraft = fileStateManager_->LockLost();
    FileStateManager& machine = *fileStateManager_;
    const CString address = facts.pageURL;
    // The callback holds the machine by reference and a copy of the address; it is meant to be
    // called while this function runs.
    facts.serverStatus = [&machine, address](CString& name, CString& email) {
      return ServerStatus(machine, address, name, email);
    };
    facts.precheck = [&machine](int fileStateEvent, int& code) {
      FSMException failure(0, CString());
      if (machine.PrecheckConditions(fileStateEvent, &failure)) return true;
      // The code is handed out only on refusal; when the precheck passes, the caller's value is
      // left as it was.
      code = failure.code;
      return false;
    };
    answer = DecideWorkspaceEvent(event, facts, answerReason, error);
  } catch (const CZSiteManagerException& failure) {
    // Covers failures while the facts are gathered and also those inside the callbacks, because
    // the decision runs within the same try block.
    answerReason = kBlockSiteError;
    if (error) *error = failure.message;
    answer = false;
  }
  if (reason) *reason = answerReason;
  return answer;
}
