// A draft sent to other users for review: its send records (the page and
// each page travelling with it), their copies in the draft's review
// folder, the metadata message of each and the notices to the recipients.
#include <algorithm>
#include <ctime>
#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/site_workflow_settings.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "server/admin/validation/site_validation.h"
#include "server/notification/notification_sender.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/sent_published_list.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/workspace/events/workspace_notice.h"
#include "workflow/workspace/review/send_records.h"
#include "workflow/workspace/review/send_trail.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// Value of the page's design note that makes SendDraft withhold the email review choice from the
// recipient dialog.
constexpr char16_t kSendFromLocalMark[] = u"isPublishSendFromLocal";

// The review copy's address stays empty here; CopyDraftFilesToWIPFolder fills it in later.
DraftFileEntry SendEntryOf(const CString& address, bool primary) {
  DraftFileEntry entry;
  ReadPageTitle(entry.title, address, false);
  entry.fileUrlDeployed = address;
  entry.fileIsPrimary = primary;
  return entry;
}

// A record starts with its primary file alone. Sender, recipients, comment and time are added by
// SendDraft once the files are in place.
DraftVersion SendRecordOf(const CString& address) {
  DraftVersion record;
  record.fileList.push_back(SendEntryOf(address, true));
  return record;
}

// Tells whether one of the pages that refer to a dependent file already travels in this record, as
// its primary or as an attached file.
bool RecordHoldsOneOf(const DraftVersion& record, const std::set<CString>& addresses) {
  return std::any_of(record.fileList.begin(), record.fileList.end(),
                     [&](const DraftFileEntry& entry) { return addresses.count(entry.fileUrlDeployed) != 0; });
}

// A new page's lock taken for a send that did not happen goes again.
void ReleaseNewPageLocks(const std::vector<DraftVersion>& records, const CSiteInfo& site) {
  for (const DraftVersion& record : records) {
    DraftFileEntry primary;
    // Pages in another state keep their lock, since they may have been checked out before the send
    // began.
    if (!QVMessageQLWIPMetaData::FindPrimaryFile(record, primary) ||
        PageFileStateOf(primary.fileUrlDeployed) != kStateNew)
      continue;
    try {
      CZSiteManager::GetInstance().UnlockItem(primary.fileUrlDeployed, kLocationLive, site.m_UserAlias, false);
    } catch (const CZSiteManagerException& failure) {
      // A cancelled unlock ends the whole cleanup; another failure is passed over and the next
      // record is tried.
      if (failure.code == kSMCancelled) return;
    }
  }
}

CString SendText(const char16_t* key) { return CString(LookupLocalizedString(key)); }

// Falls back to the user id when the site has no name for it, so the progress text is never blank
// for a known id.
CString FullNameOf(CSiteInfo& site, const CString& userId) {
  const CString name = site.GetSiteUserName(userId);
  return name.IsEmpty() ? userId : name;
}

// The first record stands for the whole send. An untitled page is named by its address, and
// without records the title is empty.
CString TitleOfSend(const std::vector<DraftVersion>& records) {
  DraftFileEntry primary;
  if (records.empty() || !QVMessageQLWIPMetaData::FindPrimaryFile(records.front(), primary)) return CString();
  return primary.title.IsEmpty() ? primary.fileUrlDeployed : primary.title;
}

void ReportFailedSend(const CString& title) {
  // The progress dialog goes first so that it doesn't stay up behind the message box.
  HideProgressDialog();
  LocalizedMessageBoxFormat(u"workspace/error/send failed", MB_ICONERROR, title);
}

}  // namespace

// With no picker hooked in, this returns false, which SendDraft treats like a cancelled dialog.
bool WorkspaceManager::PickSendRecipients(CSiteInfo* site, bool offerEmailReview, RecipientChoice& choice) {
  const auto pick = GetWorkspaceNeighbours().pickRecipients;
  return pick && pick(site, SendText(u"czWorkflow/send to other user title"), offerEmailReview, choice);
}

// Runs the whole send in stages: recipients, review copies, then metadata and notices per record,
// and last the local send events. Up to the end of the record loop a failure goes through abandon,
// which undoes the work; after it there is no way back, so new steps that can fail belong before
// that point.
bool WorkspaceManager::SendDraft(const CString& pageAddress) {
  if (!ValidateSiteForURL(pageAddress, false, true, false)) return false;
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(pageAddress);
  if (site == nullptr || site->GetAdminSettings() == nullptr) return false;
  CString fromLocal;
  GetFileDesignNote(pageAddress, note_keys::kIsPublishOrSendFromLocal, fromLocal);
  RecipientChoice choice;
  if (!PickSendRecipients(site, fromLocal != kSendFromLocalMark, choice)) return false;
  // Review by email is a different event with its own handling, so none of the server work below
  // is done for it.
  if (choice.emailReview) return ProcessEvent(ws_event::kEmailReview) != 0;

  QVProgress progress(0, 2, SendText(u"workspace/progress/send message"), SendText(u"workspace/progress/send title"),
                      3);
  std::vector<DraftVersion> records;
  // Whatever stops the send takes what it left on the server away again.
  const auto abandon = [&](bool report) {
    RemoveReviewCopies(records);
    ReleaseNewPageLocks(records, *site);
    if (report) ReportFailedSend(TitleOfSend(records));
    return false;
  };
  bool refused = false;
  if (!PrepareSend(site, records, refused)) return abandon(refused);
  // Opened after the copies are in place, so a refusal here still has to remove them.
  WorkspaceNoticeScope notice(pageAddress, kNoticeSendForReview);
  if (notice.Refused()) return abandon(false);
  AddNotificationRecipients(pageAddress, site, choice.recipients);
  SetPendingNotificationComment(QVVerIR::URI(pl::ToUtf8(pageAddress.View())), pl::ToUtf8(choice.comment.View()));
  // One unit is done, each record takes one more and the send events the last. Three records give
  // a total of 5: start at 1, reach 4 after the loop and 5 after SendMessageFiles.
  progress.SetProgress(1, static_cast<int>(records.size()) + 2, true);

  QVMessageManager* manager = SiteMessageManagerOf(*site);
  std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*site, false);
  if (!manager || !io || records.empty()) return abandon(true);
  // The user's edit lock on a received draft goes before the draft does.
  if (const QVMessageQLWIPMetaData* existing = RefreshWIPMetaDataForFile(*manager, *io, pageAddress);
      existing && manager->Unlock(*io, *existing, site->m_EmailAddress) != kMessageDone)
    return abandon(true);

  // Taken once so that all records of one send carry the same time.
  const std::time_t now = std::time(nullptr);
  CString shownDraft;
  CString mailTitle;
  // Collects every message stored or rewritten across all records, so a failure at the third also
  // takes back those of the first two.
  SendTrail trail;
  for (DraftVersion& record : records) {
    record.sender = site->m_EmailAddress;
    record.recipients = choice.recipients;
    record.comment = choice.comment;
    record.timeSent = now;
    record.guardFilename = GetSiteWorkflowSettings().GuardPageName(*site);
    DraftFileEntry primary;
    QVMessageQLWIPMetaData::FindPrimaryFile(record, primary);
    // The first record with a review copy decides which draft is opened once the send is finished.
    if (shownDraft.IsEmpty()) shownDraft = primary.filenameWip;
    if (mailTitle.IsEmpty()) mailTitle = primary.title;
    if (!UpdateDraftMetaData(primary.fileUrlDeployed, site, choice.recipients, &record, trail)) {
      // Must run before abandon: RemoveReviewCopies deletes a whole review folder only if no
      // metadata is found for the page, so metadata still stored by this send would make it delete
      // single files instead.
      trail.TakeBack(*manager, *io);
      return abandon(true);
    }
    progress.Step(true);
  }
  notice.Send(shownDraft);
  // Runs after the metadata of all records is stored, because it changes page states and deletes
  // local copies, which abandon does not restore.
  SendMessageFiles(records);
  progress.Step(true);
  ShowActionSuccess(false, true);
  GoToURL(shownDraft, kWorkspaceInBox, 0, 0);
  ScheduleRefresh(true, false, false, false);
  if (choice.notifyByMail) ComposeReviewMail(site, choice.recipients, choice.comment, mailTitle);
  return true;
}

// Sets refused to tell the caller whether a false result deserves a message. Stops before the
// copying stay quiet, since the page can't be sent or the user backed out; failures while copying
// or uploading are reported.
bool WorkspaceManager::PrepareSend(CSiteInfo* site, std::vector<DraftVersion>& records, bool& refused) {
  refused = false;
  if (site == nullptr) return false;
  ActivateEditorView();
  const CString page = fileStateManager_->GetURL(false, true);
  bool editable = false;
  if (!CanPublishPage(page, editable)) return false;
  {
    // The silent progress lives just for this block, covering the search for dependent files.
    QVProgress silent;
    silent.SetSilent(true);
    if (!BuildSendRecords(page, records) || records.empty()) return false;
  }
  refused = true;
  // Every record is copied locally before the first file is uploaded, so a failed copy stops the
  // send with no review file live.
  for (DraftVersion& record : records)
    if (!CopyDraftFilesToWIPFolder(record)) return false;
  for (const DraftVersion& record : records)
    if (!PublishSendFiles(record)) return false;
  refused = false;
  return true;
}

// Splits the page and its chosen dependents into records. A dependent that needs its own review
// becomes a record; another is attached to a record that refers to it. For a page with a linked
// page and a plain image, this gives two records, with the image inside the first one that refers
// to it.
bool WorkspaceManager::BuildSendRecords(const CString& pageAddress, std::vector<DraftVersion>& records) {
  CString page = pageAddress;
  std::unique_ptr<DependentFileList> dependents;
  if (!ChooseDependentFiles(page, false, &dependents, true)) return false;
  records.clear();
  records.push_back(SendRecordOf(page));
  if (dependents) {
    for (const DependentFile& file : *dependents) {
      // These kinds are left out of the send altogether.
      if (file.kind == kTargetOrdinary || file.kind == kTargetMissingLocalFile || file.kind == kTargetLocalFolder)
        continue;
      if (NeedsPublishCheck(file)) {
        records.push_back(SendRecordOf(file.url));
        continue;
      }
      // The first match wins, so a file used by two records travels once, with the earlier one.
      const auto holder = std::find_if(records.begin(), records.end(), [&](const DraftVersion& record) {
        return RecordHoldsOneOf(record, file.referrers);
      });
      if (holder != records.end()) holder->fileList.push_back(SendEntryOf(file.url, false));
    }
  }
  AssociateSendRecords(records);
  return true;
}

// Stores one record as the newest version of the page's draft message and then notifies the
// recipients. Each successful write enters the trail before the next step, so when a notice fails
// the caller can still undo the metadata.
bool WorkspaceManager::UpdateDraftMetaData(const CString& fileAddress, CSiteInfo* site,
                                           const std::set<CString>& recipients, const DraftVersion* record,
                                           SendTrail& trail) {
  QVMessageManager* manager = site ? SiteMessageManagerOf(*site) : nullptr;
  std::unique_ptr<QVMessagingIO> io = site ? OpenSiteMessaging(*site, false) : nullptr;
  if (!manager || !io) return false;
  const QVMessageQLWIPMetaData* existing = FindWIPMetaDataForFile(fileAddress, nullptr, manager);
  // Starting from the existing message keeps its earlier versions and its id; a first send starts
  // from an empty one.
  QVMessageQLWIPMetaData message = existing ? *existing : QVMessageQLWIPMetaData();
  message.sender = site->m_EmailAddress;
  // The message belongs to the draft, not to one reader; the recipients are kept in the version
  // and get separate notices.
  message.recipient.Empty();
  message.SetState(DraftState::in_transit);
  // Without a record no version is added, and the notices go out for the version that is already
  // current.
  if (record) message.AddVersion(*record);
  if (existing) {
    // Rewriting drops the cached object the former text is kept from.
    const QVMessageQLWIPMetaData former = *existing;
    // An existing message is written back to its own folder, while a new one goes to the review
    // root below.
    if (manager->WriteMessage(message, message.GetFolder(), *io) != kMessageDone) return false;
    trail.Rewrote(former);
  } else {
    if (manager->SendToFolder(message, manager->GetWIPRoot(), *io, true) != kMessageDone) return false;
    trail.Stored(message);
  }
  return NotifyRecipients(&message, recipients, trail);
}

// Sends one notice per recipient, each pointing at the metadata message and the review copy. It
// stops at the first failure and leaves those already sent in the trail for the caller to take
// back.
bool WorkspaceManager::NotifyRecipients(const QVMessageQLWIPMetaData* message, const std::set<CString>& recipients,
                                        SendTrail& trail) {
  if (message == nullptr || message->CurrentVersion() == nullptr) return false;
  const DraftVersion last = *message->CurrentVersion();
  DraftFileEntry primary;
  QVMessageQLWIPMetaData::FindPrimaryFile(last, primary);
  CString title;
  ReadPageTitle(title, primary.fileUrlDeployed, false);
  // The site is found from the review copy's address, so the files must have been copied before
  // this is called.
  CSiteInfo* site = SiteServing(primary.filenameWip);
  QVMessageManager* manager = site ? SiteMessageManagerOf(*site) : nullptr;
  std::unique_ptr<QVMessagingIO> io = site ? OpenSiteMessaging(*site, false) : nullptr;
  if (!manager || !io) return false;
  // A single notice object serves all recipients; just its recipient changes in the loop.
  QVMessageQLNotifyWIP notice(site->m_EmailAddress, CString(), manager->GetWIPRoot() + message->GetId(), title,
                              primary.filenameWip, message->writeCount);
  QVProgress progress(0, static_cast<int>(recipients.size()), CString(),
                      SendText(u"czWorkflow/progress/notify user/title"), 3);
  for (const CString& recipient : recipients) {
    notice.recipient = recipient;
    CString text;
    progress.SetText(FormatLocalizedString(text, u"czWorkflow/progress/notify user/msg", FullNameOf(*site, recipient)),
                     true);
    progress.Step(true);
    // Compared without case, so a sender listed as "Ann" and "ann" is recognised as the same user.
    const bool toSelf = recipient.CompareNoCase(site->m_EmailAddress) == 0;
    if (manager->SendToUser(notice, recipient, *io, toSelf) != kMessageDone) return false;
    trail.Stored(notice);
  }
  // Reached after all notices went out, so a failed send doesn't appear in the sent list.
  GetSentPublishedItemsList().AddSentItem(primary.fileUrlDeployed, primary.title, true);
  return true;
}

// Does nothing if no mail hook is set; the send has already succeeded by then.
void WorkspaceManager::ComposeReviewMail(CSiteInfo* site, const std::set<CString>& recipients, const CString& comment,
                                         const CString& title) {
  if (const auto mail = GetWorkspaceNeighbours().sendWorkflowEmail) mail(recipients, comment, site, title);
}
