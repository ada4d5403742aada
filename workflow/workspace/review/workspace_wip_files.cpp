// The work-in-progress folder of a draft sent for review, its files copied
// there and put on the live site, the send event run for them, and the
// locks and local copies a later send no longer needs.
#include <algorithm>
#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "foundation/crypto/random_hex.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "platform/win/system/message_box.h"
#include "server/notification/notification_sender.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/events/link_batch_scope.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// Upper limit on random folder names tried, so a run of taken names can't loop forever.
constexpr int kWIPFolderTries = 11;
// Notes describing editing on this machine; they are removed from a page before its review copy is
// made.
constexpr const char16_t* kOutsideEditingNotes[] = {note_keys::kIsExternalEditImage, note_keys::kLaunchInExternalEditor,
                                                    note_keys::kExtEditImageParentDraft};

CZSiteManager& WipSites() { return CZSiteManager::GetInstance(); }

QVVerIR::URI WipURI(const CString& address) { return QVVerIR::URI(pl::ToUtf8(address.View())); }

// For a copy at QVWIP/ab12/page.htm this yields the folder QVWIP/ab12. An address that can't go
// one step up gives an empty string.
CString FolderHolding(const CString& address) {
  QVVerIR::URI folder = WipURI(address);
  // Paths resolve against the address as a folder: the file's own folder
  // is one step up.
  if (!folder.ChDir("..", true)) return CString();
  return CString(pl::FromUtf8(folder.ToString()));
}

// The event's outcome isn't returned, so callers carry on whatever it was.
void RunSendEvent(const CString& address) {
  ProcessEventURLOp send(kEventSend, address, nullptr);
  RunFSMOp(send, kFSMOpBoxOK);
}

// For cleanup steps that should each be tried even if an earlier one failed. Just site manager
// failures are swallowed; other exceptions pass through.
template <typename Step>
void IgnoringSiteFailure(Step step) {
  try {
    step();
  } catch (const CZSiteManagerException&) {
  }
}

}  // namespace

// Finds the review folder for a page. A draft already under review keeps the folder of its current
// version, so a repeated send reuses it; otherwise a new one with a random name is created on the
// live site. An empty result means failure, and callers must test for it.
CString WorkspaceManager::GetWIPFolder(const CString& pageAddress) {
  CSiteInfo* site = WipSites().GetSiteForURL(pageAddress);
  if (site == nullptr) return CString();
  if (const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(pageAddress)) {
    const DraftVersion* last = metaData->CurrentVersion();
    if (last && !last->fileList.empty()) return FolderHolding(last->fileList.front().filenameWip);
  }
  try {
    for (int tries = 0; tries < kWIPFolderTries; ++tries) {
      const CString candidate = site->GetRootURL() + u"QVWIP/" + RandomHexString(kWIPNameDigits) + u"/";
      // A taken name uses up one of the tries. The check is made on the live site because that is
      // where the folder is created.
      if (WipSites().ItemExists(candidate, kLocationLive)) continue;
      WipSites().MakeFolders(candidate, kLocationLive);
      return candidate;
    }
  } catch (const CZSiteManagerException& failure) {
    // A failure without text ends quietly with an empty result; otherwise the progress dialog is
    // hidden before the message appears.
    if (!failure.message.IsEmpty()) {
      HideProgressDialog();
      AfxMessageBox(failure.message.GetString(), MB_OK, 0);
    }
  }
  return CString();
}

// Copies a record's files locally and writes each copy's address into the record, which the
// upload, the notices and the cleanup all rely on. It must therefore run before them.
bool WorkspaceManager::CopyDraftFilesToWIPFolder(DraftVersion& record) {
  LinkBatchScope batch;
  DraftFileEntry primary;
  if (!QVMessageQLWIPMetaData::FindPrimaryFile(record, primary) || primary.fileUrlDeployed.IsEmpty()) return false;
  const CString folder = GetWIPFolder(primary.fileUrlDeployed);
  if (folder.IsEmpty()) return false;
  CStringArray copied;
  try {
    for (DraftFileEntry& entry : record.fileList) {
      if (entry.fileUrlDeployed.IsEmpty()) continue;
      // Stored before the copy is attempted, so that RemoveReviewCopies also covers a file whose
      // copy failed halfway.
      entry.filenameWip = GetWIPFileAddress(folder, entry.fileUrlDeployed);
      if (entry.filenameWip.IsEmpty()) return false;
      {
        // The block ends the cache's life before the file itself is copied.
        QVNotesCache notes(NotesCacheKeepOpen);
        for (const char16_t* key : kOutsideEditingNotes) RemoveFileDesignNote(entry.fileUrlDeployed, key);
      }
      WipSites().CopyItem(entry.fileUrlDeployed, entry.filenameWip, kLocationLocal, kLocationLocal, true, false, false);
      // Tells the link batch that the page now also lives at its review address, so links can be
      // adjusted in the copy.
      RecordLinkMove(entry.filenameWip, entry.fileUrlDeployed, entry.filenameWip, kLinkMovePage);
      copied.Add(entry.filenameWip);
    }
  } catch (const CZSiteManagerException&) {
    return false;
  }
  // The batch must know which pages to update before it is ended; an early return above skips both
  // steps.
  SetLinkUpdatePages(&copied);
  batch.End();
  return true;
}

// Finishes a send whose metadata is already stored. Attached files go before their primary, and
// unmodified ones need no event; the primary gets one whatever its state.
bool WorkspaceManager::SendMessageFiles(const std::vector<DraftVersion>& records) {
  for (const DraftVersion& record : records) {
    DraftFileEntry primary;
    QVMessageQLWIPMetaData::FindPrimaryFile(record, primary);
    for (const DraftFileEntry& entry : record.fileList) {
      if (entry.fileUrlDeployed.IsEmpty() || entry.fileIsPrimary) continue;
      if (PageFileStateOf(entry.fileUrlDeployed) != kStateUnmodified) RunSendEvent(entry.fileUrlDeployed);
    }
    RunSendEvent(primary.fileUrlDeployed);
    // Just the local review folder goes. The live one stays, since that is what the recipients
    // open.
    DeleteWIPFolder(primary.filenameWip, kLocationLocal);
    const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(primary.fileUrlDeployed);
    if (metaData && metaData->CurrentVersion())
      ReleaseDraftFiles(metaData->CurrentVersion()->fileList, record.fileList);
  }
  return true;
}

void WorkspaceManager::ReleaseDraftFiles(const std::vector<DraftFileEntry>& previous,
                                         const std::vector<DraftFileEntry>& keep) {
  std::vector<CString> addresses;
  addresses.reserve(keep.size());
  for (const DraftFileEntry& entry : keep) addresses.push_back(entry.fileUrlDeployed);
  ReleaseDraftFiles(previous, addresses);
}

// Gives up the locks and local copies of files in the first list that the second doesn't name.
// With a page and two images before and the page and one image kept, just the other image is
// released.
void WorkspaceManager::ReleaseDraftFiles(const std::vector<DraftFileEntry>& previous,
                                         const std::vector<CString>& keep) {
  for (const DraftFileEntry& file : previous) {
    const CString& address = file.fileUrlDeployed;
    // An entry the send skipped has no address: it holds no lock and no
    // copy.
    if (address.IsEmpty() || std::find(keep.begin(), keep.end(), address) != keep.end()) continue;
    // Each step has its own guard, so a lock that can't be removed doesn't keep the local copy
    // from being deleted.
    IgnoringSiteFailure([&] { WipSites().UnlockItem(address, kLocationLive, CString(), true); });
    IgnoringSiteFailure([&] { WipSites().UnlockItem(address, kLocationLocal, CString(), true); });
    IgnoringSiteFailure([&] { WipSites().DeleteItem(address, kLocationLocal, true); });
  }
}

// Undoes the copies of a failed send. With no metadata the folder was made for this send and goes
// whole, in both places. With metadata it belongs to a draft still under review, so just the files
// named in the records are deleted.
void WorkspaceManager::RemoveReviewCopies(const std::vector<DraftVersion>& records) {
  for (const DraftVersion& record : records) {
    DraftFileEntry primary;
    // An empty review address means the copying never reached this record.
    if (!QVMessageQLWIPMetaData::FindPrimaryFile(record, primary) || primary.filenameWip.IsEmpty()) continue;
    if (FindWIPMetaDataForFile(primary.fileUrlDeployed) == nullptr) {
      DeleteWIPFolder(primary.filenameWip, kLocationLive);
      DeleteWIPFolder(primary.filenameWip, kLocationLocal);
      continue;
    }
    for (const DraftFileEntry& entry : record.fileList) {
      if (entry.filenameWip.IsEmpty()) continue;
      for (const int location : {kLocationLive, kLocationLocal})
        IgnoringSiteFailure([&] { WipSites().DeleteItem(entry.filenameWip, location, true); });
    }
  }
}

// Decides whether a dependent gets its own record or is attached to the page that refers to it.
// Editable pages and files not marked as dependent always get one. An image does so in draft
// state: a draft LOGO.GIF gets a record, an unmodified dependent logo.gif is attached.
bool WorkspaceManager::NeedsPublishCheck(const DependentFile& file) const {
  if (IsEditablePage(file.url, false)) return true;
  const CString extension = file.url.Mid(file.url.ReverseFind(u'.'));
  const bool reviewedImage = extension.CompareNoCase(u".gif") == 0 || extension.CompareNoCase(u".jpg") == 0 ||
                             extension.CompareNoCase(u".png") == 0;
  if (reviewedImage && PageFileStateOf(file.url) == kStateDraft) return true;
  return file.isDependent == 0;
}

// Uploads the local review copies to the same addresses on the live site, so
// CopyDraftFilesToWIPFolder must have filled them in. Files uploaded before a failure stay there
// until the caller runs RemoveReviewCopies.
bool WorkspaceManager::PublishSendFiles(const DraftVersion& record) {
  DraftFileEntry primary;
  QVMessageQLWIPMetaData::FindPrimaryFile(record, primary);
  try {
    // Called once per record, with the primary's address, before the first upload.
    WipSites().PreparePublish(primary.filenameWip);
    for (const DraftFileEntry& entry : record.fileList) {
      if (entry.filenameWip.IsEmpty()) continue;
      WipSites().CopyItem(entry.filenameWip, entry.filenameWip, kLocationLocal, kLocationLive, true, true, false);
    }
  } catch (const CZSiteManagerException&) {
    return false;
  }
  return true;
}

void WorkspaceManager::AddNotificationRecipients(const CString& pageAddress, CSiteInfo* site,
                                                 const std::set<CString>& recipients) {
  for (const CString& userId : recipients) {
    // Without a site the name is empty, and the user id still identifies the recipient.
    const CString name = site ? site->GetSiteUserName(userId) : CString();
    AddPendingNotificationRecipient(WipURI(pageAddress), pl::ToUtf8(name.View()), pl::ToUtf8(userId.View()));
  }
}

// Deletes the notice belonging to a draft's review copy. It returns false when the address isn't
// such a copy, no notice is found or the messages can't be opened.
bool WorkspaceManager::DeleteInboxNotice(const CString& pageAddress) {
  CSiteInfo* site = SiteServing(pageAddress);
  QVMessageManager* manager = site ? SiteMessageManagerOf(*site) : nullptr;
  std::unique_ptr<QVMessagingIO> io = site ? OpenSiteMessaging(*site, false) : nullptr;
  if (!manager || !io) return false;
  bool draftCopy = false;
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(pageAddress, &draftCopy, manager);
  // Metadata found through the page's own address isn't enough; the lookup must report that the
  // address is the draft copy.
  if (!metaData || !draftCopy) return false;
  const QVMessageQLNotifyWIP* notice = FindNotificationForDraft(*manager, *metaData);
  if (!notice) return false;
  // A notice without a path has no stored message to delete, which counts as success.
  if (notice->GetPath().IsEmpty()) return true;
  return manager->Delete(notice->GetFolder(), notice->GetId(), *io) == kMessageDone;
}
