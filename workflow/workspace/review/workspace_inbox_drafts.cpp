// Drafts received for review: taken from the inbox for editing, passed on
// to other users, or taken back by their sender.
#include <ctime>
#include <memory>
#include <optional>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/states/page_state_tables.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "server/admin/validation/site_validation.h"
#include "server/notification/notification_sender.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/messaging/wip_lock_holder.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/events/link_batch_scope.h"
#include "workflow/workspace/events/workspace_notice.h"
#include "workflow/workspace/review/send_trail.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

constexpr int kInboxEditSteps = 6;

CString InboxText(const char16_t* key) { return CString(LookupLocalizedString(key)); }

// Falls back to the id when the site has no name for the user, so that a refusal can still say who
// holds the draft.
CString InboxUserName(CSiteInfo& site, const CString& userId) {
  const CString name = site.GetSiteUserName(userId);
  return name.IsEmpty() ? userId : name;
}

// The site's store and a channel to it for the address's site.
struct InboxStore {
  // With no site for the address, manager and io stay null. Callers must therefore check Usable()
  // before they dereference any of the three members.
  explicit InboxStore(const CString& address) : site(CZSiteManager::GetInstance().GetSiteForURL(address)) {
    if (site == nullptr) return;
    manager = SiteMessageManagerOf(*site);
    io = OpenSiteMessaging(*site, false);
  }
  bool Usable() const { return site && manager && io; }

  // Only the channel is owned here. The site and the manager are plain pointers that this struct
  // never frees.
  CSiteInfo* site;
  QVMessageManager* manager = nullptr;
  std::unique_ptr<QVMessagingIO> io;
};

// The sender may know the site under another of its addresses: the
// recipient fetches under the root address his own definition gives it.
CString InRecipientsSite(CSiteInfo& site, const CString& address) {
  // An address that can't be mapped is used as it stands, so the result is never a failure the
  // caller has to handle.
  CString mapped;
  return site.MapToRootURL(address, mapped) ? mapped : address;
}

// The files of the draft's last send fetched for editing, their links
// rewritten to the pages' own addresses.
void FetchSendFiles(CSiteInfo& site, const DraftVersion& last, QVProgress& progress) {
  // Declared first: the batch reads the list when it ends.
  CStringArray fetched;
  LinkBatchScope batch;
  progress.Step(true);
  for (const DraftFileEntry& entry : last.fileList) {
    // Without a deployed address there is no page to open for editing, so the entry is passed over
    // and takes no progress step.
    if (entry.fileUrlDeployed.IsEmpty()) continue;
    const CString deployed = InRecipientsSite(site, entry.fileUrlDeployed);
    fetched.Add(deployed);
    SendOpArgs args;
    // The WIP copy is the source and the deployed address the target; both are mapped to this
    // user's root, or the operation would look under the sender's address.
    args.sourceURL = InRecipientsSite(site, entry.filenameWip);
    args.targetURL = deployed;
    args.isDraft = entry.fileIsPrimary;
    ProcessEventURLOp edit(kEventEditWIP, deployed, &args);
    RunFSMOp(edit, kFSMOpBoxOK);
    progress.Step(true);
  }
  SetLinkUpdatePages(&fetched);
}

}  // namespace

// The way out for a draft that this user can't have: the site's root in browse mode. The refresh
// is scheduled even when the address belongs to no site.
void WorkspaceManager::LeaveInboxDraft(const CString& address) {
  if (CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address))
    GoToURL(site->GetRootURL(), kWorkspaceBrowse, 0, 0);
  ScheduleRefresh(true, false, false, false);
}

// Takes the draft in three stages: read the metadata afresh, decide on a refusal, then fetch the
// files and mark the draft as edited by this user. False means that editing didn't start; the
// refusals found after the refresh are also shown to the user.
bool WorkspaceManager::EditInboxDraft() {
  const CString address = fileStateManager_->GetURL(true, true);
  InboxStore store(address);
  if (!store.Usable()) return false;
  CSiteInfo& site = *store.site;
  const CString userId = site.m_EmailAddress;
  QVProgress progress(0, kInboxEditSteps, InboxText(u"FileStateHandlers/downloading page info"),
                      InboxText(u"FileStateHandlers/downloading page title"), 3);
  bool draftCopy = false;
  QVMessageQLWIPMetaData* message = FindWIPMetaDataForFile(address, &draftCopy, store.manager);
  if (!message || !draftCopy) return false;
  // Copied now, because the refresh below may return null and the refusal message still needs the
  // title.
  const CString title = message->GetPrimaryFileTitle();
  progress.Step(true);
  // Comes before the checks, so the notice is also used up when the draft is then refused.
  DeleteInboxNotice(address);
  progress.Step(true);
  // Another user may have acted since the last synchronisation, so the checks below judge the
  // refreshed metadata. Null here is reported as a draft published or deleted.
  message = RefreshWIPMetaDataForFile(*store.manager, *store.io, address, message);
  // Stays null as long as the draft may be edited; otherwise it is the key of the text to show,
  // with holder filling in a name where one is known.
  const char16_t* refusal = nullptr;
  CString holder;
  if (!message) {
    refusal = u"workspace/error/WIP inbox publish or delete";
  } else if (message->state == static_cast<int>(DraftState::edit)) {
    refusal = u"workspace/error/WIP inbox edited";
    // The recipient names the editor, because starting an edit writes the editing user as both
    // sender and recipient (see the end of this method).
    holder = InboxUserName(site, message->recipient);
  } else if (!message->IsLastRecipient(userId)) {
    const std::set<CString> last = message->GetLastRecipients();
    // Taking back is stored as a send to oneself, so a single last recipient who is also the
    // sender means taken back. With sender A, last recipients {A} give that text, while {B} or {A,
    // B} give the general one.
    const bool takenBack = last.size() == 1 && *last.begin() == message->sender;
    refusal = takenBack ? u"workspace/error/WIP inbox taken back" : u"workspace/error/WIP inbox not editable";
    if (takenBack) holder = InboxUserName(site, message->sender);
  }
  progress.Step(true);
  if (refusal == nullptr) {
    try {
      // Held while the user edits: sending or publishing the draft lets go.
      Workflow::WipLockHolder lock(store.manager, store.io.get(), message, site.m_UserAlias, userId, true, true);
    } catch (const QVMessageManager::LockHolder::LockException&) {
      // A lock that can't be had is handled like the other refusals, so the user gets a message
      // and is led away from the draft.
      refusal = u"workspace/error/WIP inbox not editable";
    }
  }
  if (refusal != nullptr) {
    LocalizedMessageBoxFormat(refusal, MB_ICONINFORMATION, title, holder);
    LeaveInboxDraft(address);
    return false;
  }
  // The new state is set on a copy, and the version of the last send is copied in turn, so the
  // file list used below doesn't depend on the later changes.
  QVMessageQLWIPMetaData edited(*message);
  const DraftVersion last = *edited.CurrentVersion();
  DraftFileEntry primary;
  if (!QVMessageQLWIPMetaData::FindPrimaryFile(last, primary)) return false;
  WorkspaceNoticeScope notice(primary.fileUrlDeployed, kNoticeInboxEdit);
  // A page already in the draft state is not fetched again; the method goes straight on to marking
  // and opening it.
  if (PageFileStateOf(primary.fileUrlDeployed) != kStateDraft) FetchSendFiles(site, last, progress);
  // Both fields name this user so that others who try to edit the draft are told who holds it.
  edited.sender = userId;
  edited.recipient = userId;
  edited.SetState(DraftState::edit);
  store.manager->WriteMessage(edited, edited.GetFolder(), *store.io);
  progress.Step(true);
  GoToURL(primary.fileUrlDeployed, kWorkspaceEdit, 1, 0);
  // Must follow the fetch, which names the files in this folder as its sources. Only the local
  // location is given here.
  DeleteWIPFolder(primary.filenameWip, kLocationLocal);
  notice.Send(address);
  progress.Step(true);
  return true;
}

// Gives a draft back to the inbox after an edit. Returns 1 when all went through and 0 otherwise.
// The local revert comes first, and if it doesn't succeed the messages on the server are left
// alone.
int WorkspaceManager::ReturnInboxDraft(const CString& pageAddress) {
  CancelWIPOpArgs cancel;
  ProcessEventURLOp revert(kEventRevert, pageAddress, &cancel);
  if (RunFSMOp(revert, kFSMOpBoxOK) != kFSMOpSucceeded) return 0;
  InboxStore store(pageAddress);
  if (!store.Usable()) return 0;
  const CString userId = store.site->m_EmailAddress;
  const QVMessageQLWIPMetaData* message = FindWIPMetaDataForFile(pageAddress, nullptr, store.manager);
  if (!message || !message->CurrentVersion() || store.manager->ReturnDraft(*message, *store.io, userId) != kMessageDone)
    return 0;
  DraftFileEntry primary;
  if (!QVMessageQLWIPMetaData::FindPrimaryFile(*message->CurrentVersion(), primary)) return 0;
  // Only the returning user's notice was used up by his edit: the others
  // who were sent the draft still have theirs.
  SendTrail trail;
  // The null record means that no new version is handed over, unlike when a draft is passed on.
  // The trail collects what was written, so a failure can be undone before returning.
  if (!UpdateDraftMetaData(primary.fileUrlDeployed, store.site, {userId}, nullptr, trail)) {
    trail.TakeBack(*store.manager, *store.io);
    return 0;
  }
  GoToForEvent(primary.fileUrlDeployed, kWorkspaceInBox);
  WorkspaceNoticeScope notice(pageAddress, kNoticeCancelInboxEdit);
  notice.Send(primary.filenameWip);
  return 1;
}

// Runs the send and then chooses the page to show: the inbox view after success, the drafts page
// after a take back that failed. When passing on fails, the user stays where PassOnOrTakeBack left
// him.
bool WorkspaceManager::ProcessInboxSend(const CString& pageAddress, bool takeBack) {
  if (!ValidateSiteForURL(pageAddress, false, true, false)) return false;
  bool result = false;
  if (PassOnOrTakeBack(pageAddress, takeBack, result)) {
    GoToURL(pageAddress, kWorkspaceInBox, 1, 0);
    ScheduleRefresh(true, false, false, false);
    return true;
  }
  if (takeBack) ShowDraftsPage();
  return false;
}

// Both directions share one path: choose recipients, lock, refresh, check, then write a new
// version. The return value says whether the send went through. result can still be false after a
// true return, when the draft was passed on but its inbox notice couldn't be deleted.
bool WorkspaceManager::PassOnOrTakeBack(const CString& pageAddress, bool takeBack, bool& result) {
  result = false;
  InboxStore store(pageAddress);
  if (!store.Usable()) return false;
  CSiteInfo& site = *store.site;
  const CString userId = site.m_EmailAddress;
  QVMessageQLWIPMetaData* message = FindWIPMetaDataForFile(pageAddress, nullptr, store.manager);
  if (!message) return false;
  RecipientChoice choice;
  if (takeBack) {
    // Taking back is a send whose only recipient is the user himself, which is the pattern
    // EditInboxDraft recognises as taken back.
    choice.recipients.insert(userId);
    choice.comment = InboxText(u"workspace/WIP takeback comments");
  } else {
    if (!PickSendRecipients(&site, true, choice)) return false;
    // A review by mail is handed to its own event, and nothing is locked or written here.
    if (choice.emailReview) return ProcessEvent(ws_event::kEmailReview) != 0;
    if (choice.recipients.empty()) return false;
  }
  QVProgress progress;
  // The picker ran the message loop: the store may hold another object now.
  message = FindWIPMetaDataForFile(pageAddress, nullptr, store.manager);
  if (!message) return false;
  const CString title = message->GetPrimaryFileTitle();
  // Declared outside the try block so that the lock object lives until the method returns, past
  // the metadata update and a possible TakeBack. It stays empty for a draft in the edit state.
  std::optional<Workflow::WipLockHolder> lock;
  try {
    // A draft being edited is locked by its editor already.
    if (message->state != static_cast<int>(DraftState::edit))
      lock.emplace(store.manager, store.io.get(), message, site.m_UserAlias, userId, true, false);
  } catch (const QVMessageManager::LockHolder::LockException&) {
    RefreshWIPMetaDataForFile(*store.manager, *store.io, pageAddress);
    LocalizedMessageBoxFormat(u"workspace/error/WIP inbox not editable", MB_ICONINFORMATION, title);
    LeaveInboxDraft(pageAddress);
    return false;
  }
  // Read again after the lock step, so that the checks below don't rest on what was known before
  // it.
  message = RefreshWIPMetaDataForFile(*store.manager, *store.io, pageAddress, message);
  if (!message || !message->CurrentVersion()) return false;
  // Only passing on needs the user to be a last recipient. One who takes a draft back is checked
  // as its last sender further down.
  if (!takeBack && !message->IsLastRecipient(userId)) {
    LocalizedMessageBoxFormat(u"workspace/error/WIP inbox not editable", MB_ICONINFORMATION, title);
    LeaveInboxDraft(pageAddress);
    return false;
  }
  // A copy, because it becomes the new version: the file list is kept, while sender, recipients,
  // comment and time are replaced below.
  DraftVersion record = *message->CurrentVersion();
  DraftFileEntry primary;
  QVMessageQLWIPMetaData::FindPrimaryFile(record, primary);
  WorkspaceNoticeScope notice(primary.fileUrlDeployed, takeBack ? kNoticeUndoSend : kNoticeSendForReview);
  if (takeBack) {
    // Once a recipient has begun to edit, the state is no longer in_transit and the sender can't
    // take the draft back.
    if (message->state != static_cast<int>(DraftState::in_transit)) {
      LocalizedMessageBox(u"workspace/error/WIP takeback not in transit", MB_OK);
      return false;
    }
    if (message->GetLastSender() != userId) {
      LocalizedMessageBox(u"workspace/error/WIP takeback not sender", MB_OK);
      return false;
    }
    // The last send already went to this user alone, so there is nothing to write. For user A,
    // last recipients {A} end here as a success, while {B} go on to the update.
    if (message->GetLastRecipients() == choice.recipients) {
      result = true;
      return true;
    }
  } else if (message->state == static_cast<int>(DraftState::edit)) {
    // Yes returns to the editor and sends nothing. No goes on with the send, and the editor's lock
    // must then be released here, since no lock was taken above for this state.
    if (LocalizedMessageBox(u"workspace/error/WIP inbox send in draft", MB_YESNO | MB_ICONQUESTION) == IDYES) {
      GoToURL(primary.fileUrlDeployed, kWorkspaceEdit, 1, 0);
      return false;
    }
    if (store.manager->Unlock(*store.io, *message, userId) != kMessageDone) return false;
  }
  AddNotificationRecipients(pageAddress, &site, choice.recipients);
  if (!takeBack)
    SetPendingNotificationComment(QVVerIR::URI(pl::ToUtf8(pageAddress.View())), pl::ToUtf8(choice.comment.View()));
  record.sender = userId;
  record.recipients = choice.recipients;
  record.comment = choice.comment;
  record.timeSent = std::time(nullptr);
  SendTrail trail;
  if (!UpdateDraftMetaData(primary.fileUrlDeployed, &site, choice.recipients, &record, trail)) {
    trail.TakeBack(*store.manager, *store.io);
    // The progress display is put away before the error box is shown.
    HideProgressDialog();
    LocalizedMessageBoxFormat(u"workspace/error/send failed", MB_ICONERROR, title);
    return false;
  }
  // For a take back the right side is not evaluated, so no inbox notice is deleted and result is
  // true.
  result = takeBack || DeleteInboxNotice(pageAddress);
  RefreshWIPMetaDataForFile(*store.manager, *store.io, pageAddress);
  notice.Send(pageAddress);
  if (!takeBack) ShowActionSuccess(false, true);
  if (choice.notifyByMail) ComposeReviewMail(&site, choice.recipients, choice.comment, primary.title);
  return true;
}
