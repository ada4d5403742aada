// Who may act on a draft of the review workflow, the retry of a switched
// off site's connection, and the page's source handed to an outside
// editor.
#include <exception>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/objects/afxexcept.h"
#include "server/admin/validation/site_states.h"
#include "server/admin/validation/site_validation.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/messaging/draft_ownership.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// Connection states of a site that retrying cannot mend by validating.
constexpr int kRetryRoleNotValid = kSiteStateRoleNotFound;
constexpr int kRetryServerOrphaned = 15;
constexpr int kRetryNeedsServer = kSiteStateNeedsPublishingServer;
constexpr int kRetryUserInfoNotStored = 17;

void EditConnectionOf(int siteIndex) {
  // The callback may not be set, in which case the request ends here without a message.
  if (const auto edit = GetWorkspaceNeighbours().editSiteConnection) edit(siteIndex);
}

}  // namespace

// Lets the action go on when the draft has no metadata or is locked by the user. Otherwise it
// tells the user, reverts the page's state and leaves the draft; false tells the caller to stop.
bool WorkspaceManager::CheckDraftActionOwner(const CString& address) {
  const int ownership = GetDraftOwnership(address, true);
  if (ownership == kOwnershipNoMetadata || ownership == kOwnershipLockedByMe) return true;
  LocalizedMessageBox(u"workspace/error/WIP draft action/not owner", MB_OK);
  // The op holds only a pointer to this object, so it must stay alive until RunFSMOp returns. The
  // result of that run is ignored: the draft is left even when the revert fails.
  CancelWIPOpArgs cancel;
  ProcessEventURLOp revert(kEventRevert, address, &cancel);
  RunFSMOp(revert, kFSMOpBoxOK);
  LeaveRefusedDraft(address);
  return false;
}

// Stricter than CheckDraftActionOwner: only the last recipient may act, and a draft without
// metadata is refused. No revert is run here.
bool WorkspaceManager::CheckInboxActionOwner(const CString& address) {
  const int ownership = GetDraftOwnership(address, true);
  if (ownership == kOwnershipLastRecipient) return true;
  const char16_t* key = u"workspace/error/WIP inbox action/not owner";
  if (ownership == kOwnershipLockedByOther) {
    CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
    // A lock held by someone else gets a more specific text, with its own wording for a user who
    // can administer the site; a missing site falls back to the general one.
    key = site && site->CanAdminister() ? u"workspace/error/someone else editing admin"
                                        : u"workspace/error/someone else editing";
  }
  LocalizedMessageBox(key, MB_OK);
  LeaveRefusedDraft(address);
  return false;
}

void WorkspaceManager::LeaveRefusedDraft(const CString& address) {
  CheckInbox(nullptr, true);
  ScheduleRefresh(true, false, false, false);
  // Without a site there is no root page to go to, so no navigation takes place.
  if (CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address))
    GoToURL(site->GetRootURL(), kWorkspaceBrowse, 0, 0);
}

void WorkspaceManager::RetryConnection(const CString& pageAddress) {
  try {
    const CString address = pageAddress.IsEmpty() ? fileStateManager_->GetURL(false, true) : pageAddress;
    int index = -1;
    CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address, &index);
    if (site == nullptr || index < 0) return;
    CString reason;
    // Each state listed ends the retry with a message or the connection editor; any other goes on
    // to the validation below.
    switch (site->GetConnectionState(&reason)) {
      case kRetryServerOrphaned: LocalizedMessageBox(u"SetupCZSite/site not on server", MB_ICONERROR); return;
      case kRetryNeedsServer:
        LocalizedMessageBoxFormat(u"action bar/site disbled/needs ckm connection", MB_OK, site->m_SiteName);
        return;
      case kRetryRoleNotValid:
        // The reason arrives as localized text, so it is compared with the looked-up string and
        // not with the key.
        if (reason == LookupLocalizedString(kReasonRoleNotInKeySite))
          LocalizedMessageBox(kReasonRoleNotInKeySite, MB_ICONERROR);
        else if (site->UsesPublishingServer())
          LocalizedMessageBox(u"action bar/error/canteditmanagedconnection", MB_ICONERROR);
        else
          EditConnectionOf(index);
        return;
      case kRetryUserInfoNotStored: EditConnectionOf(index); return;
      default: break;
    }
    // The publishing server has to be opened before validation; a missing callback or a refusal
    // ends the retry.
    if (site->UsesPublishingServer()) {
      const auto open = GetWorkspaceNeighbours().openPublishingServer;
      if (!open || !open(*site)) return;
    }
    if (!ValidateSiteForURL(address, true, true, true)) return;
    CheckInbox(site, true);
    CZSiteManager::GetInstance().SynchronizeTemplates(site);
  } catch (const CZSiteManagerException&) {
  } catch (const std::exception&) {
  } catch (CException* failure) {
    // MFC exceptions are thrown by pointer, and the handler that ends one must delete it. These
    // handlers show nothing, so a retry that throws part way ends silently.
    failure->Delete();
  }
}

void WorkspaceManager::EditSourceExternally() {
  CString address = currentURL_;
  if (!IsEditablePage(address, false)) return;
  // The page is already marked for the outside editor, so only its edit view is loaded again and
  // no launch is made here.
  if (IsLaunchInExternalEditor(address)) {
    refreshPending_ = true;
    GoToURL(address, kWorkspaceEdit, 1, 0);
    return;
  }
  if (state_ == kWorkspaceInBox) {
    // Scoped to this branch, so it is gone before the outside editor is launched.
    QVProgress progress;
    if (!EditInboxDraft()) return;
    // Read again because EditInboxDraft can leave currentURL_ on another address than the one
    // taken at the start.
    address = currentURL_;
  } else if (state_ == kWorkspaceBrowse) {
    ProcessEventURLOp edit(kEventEdit, address, nullptr);
    // A failed or cancelled edit stops here, before the page is marked.
    if (RunFSMOp(edit, kFSMOpBoxOK) != kFSMOpSucceeded) return;
  }
  SetLaunchInExternalEditor(address, true);
  refreshPending_ = true;
  GoToURL(address, kWorkspaceEdit, 1, 0);
  CString draftAddress;
  GetDraftFileURL(address, kStateDraft, draftAddress);
  if (LaunchOutsideEditor(draftAddress, true)) return;
  // The launch failed, so the mark is taken back; left in place, it would send the next call for
  // this page into the early branch above, which does not start the editor.
  SetLaunchInExternalEditor(address, false);
  refreshPending_ = true;
  GoToURL(address, kWorkspaceEdit, 1, 0);
}
