/*
 * Gives a draft to new owners, tells a draft's recipients, and removes a draft's workflow. The two
 * changing actions find the metadata by file, work on a copy of it and go through the manager
 * first; the server notification follows only when that has worked. ChangeDraftOwner ends by
 * calling NotifyDraftRecipients, which finds the site and opens its messaging by itself. Steps
 * already done are not undone when a later one fails, so a result of false can mean a partly
 * finished action.
 */
#include "workflow/messaging/ui/workflow_console_actions.h"

#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "platform/base/strings/utf.h"
#include "server/notification/notification_messages.h"
#include "server/notification/notification_scope.h"
#include "server/notification/notification_sender.h"
#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/notify_messages.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

QVVerIR::URI ConsoleAddressURI(const CString& address) { return QVVerIR::URI(pl::ToUtf8(address)); }

// The address belongs to the site the console acts on.
bool ServedBySite(const CString& address, const CSiteInfo& site) { return SiteServing(address) == &site; }

}  // namespace

bool ChangeDraftOwner(const DraftOwnerChange& change, const CString& file, CSiteInfo& site, QVMessageManager& manager,
                      QVMessagingIO& io) {
  bool matchedDraftCopy = false;
  const QVMessageQLWIPMetaData* found = FindWIPMetaDataForFile(file, &matchedDraftCopy, &manager);
  if (!found || !found->CurrentVersion()) return false;
  // The entry found is const; changes are made on this copy and reach the manager through
  // WriteMessage.
  QVMessageQLWIPMetaData message = *found;
  // The new send starts as a copy of the current one, so its file list carries over and only the
  // sender, recipients, comment and time are replaced.
  DraftVersion version = *message.CurrentVersion();
  version.sender = change.senderId;
  version.recipients = change.newOwners;
  version.comment = change.comment;
  version.timeSent = CurrentTimeT();
  message.AddVersion(version);
  message.sender = change.senderId;
  message.recipient = CString();
  message.SetState(DraftState::in_transit);
  CString folder, id;
  SplitMessagePath(message.GetPath(), folder, id);
  if (manager.WriteMessage(message, folder, io) != 0) return false;
  const QVVerIR::URI page = ConsoleAddressURI(file);
  // Recipients, comment and draft location are gathered under the same page as the scope, so Send
  // has to come after them.
  NotificationScope scope(page, kNotifyChangeOwner, false);
  for (const CString& owner : change.newOwners) {
    AddPendingNotificationRecipient(page, pl::ToUtf8(site.GetSiteUserName(owner)), pl::ToUtf8(owner));
  }
  SetPendingNotificationComment(page, pl::ToUtf8(change.comment));
  SetPendingNotificationDraftLocation(page, ConsoleAddressURI(message.GetPrimaryFileLocation(false)));
  scope.Send();
  if (!NotifyDraftRecipients(&message)) return false;
  // Only a draft that was being edited is unlocked, under the name of the owner it had before the
  // change.
  if (change.wasEdited) manager.Unlock(io, message, change.previousOwner);
  return true;
}

bool NotifyDraftRecipients(const QVMessageQLWIPMetaData* message) {
  if (!message || !message->CurrentVersion()) return false;
  const std::set<CString> recipients = message->GetLastRecipients();
  DraftFileEntry primary;
  QVMessageQLWIPMetaData::FindPrimaryFile(*message->CurrentVersion(), primary);
  CString title;
  ReadPageTitle(title, primary.filenameWip, true);
  // The site comes from the published address of the primary file, so callers need to pass nothing
  // but the message.
  CSiteInfo* site = SiteServing(primary.fileUrlDeployed);
  if (!site) return false;
  QVMessageManager* manager = SiteMessageManagerOf(*site);
  std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*site, false);
  if (!manager || !io) return false;
  QVMessageQLNotifyWIP notice(site->m_EmailAddress, CString(), manager->GetWIPRoot() + message->id, title,
                              primary.filenameWip, message->writeCount);
  // One notice serves for all: only its recipient changes from pass to pass. Recipients before a
  // failed one have already been sent theirs.
  for (const CString& recipient : recipients) {
    notice.recipient = recipient;
    const bool self = recipient.CompareNoCase(site->m_EmailAddress) == 0;
    if (manager->SendToUser(notice, recipient, *io, self) != 0) return false;
  }
  return true;
}

bool DeleteDraftWorkflow(QVMessageManager& manager, CSiteInfo& site, const CString& file, QVMessagingIO& io) {
  bool matchedDraftCopy = false;
  const QVMessageQLWIPMetaData* found = FindWIPMetaDataForFile(file, &matchedDraftCopy, &manager);
  if (!found || !found->CurrentVersion()) return false;
  // A copy, because the file list is still needed for unlocking after the manager has deleted its
  // entry.
  const QVMessageQLWIPMetaData message = *found;
  const CString draftURL = message.GetPrimaryFileLocation(false);
  // A forged message could name any folder or page: only the site's own
  // draft folder and pages are touched.
  const CString draftFolder = draftURL.Left(draftURL.ReverseFind(u'/') + 1);
  if (!ServedBySite(draftURL, site) || !IsWIPFolderOfSite(draftFolder, site.GetRootURL())) return false;
  // The whole file list is checked before the first deletion, so that one foreign entry cannot
  // leave the workflow half removed.
  for (const DraftFileEntry& entry : message.CurrentVersion()->fileList) {
    if (!ServedBySite(entry.fileUrlDeployed, site)) return false;
  }
  CString folder, id;
  SplitMessagePath(message.GetPath(), folder, id);
  // The metadata goes first: if that fails, the folder and the locks stay as they were.
  if (manager.Delete(folder, id, io) != 0) return false;
  if (!WorkspaceManager::DeleteWIPFolder(draftURL, kLocationLive)) return false;
  for (const DraftFileEntry& entry : message.CurrentVersion()->fileList) {
    // A file that cannot be unlocked does not keep the remaining ones from being tried, nor the
    // server from being told.
    try {
      CZSiteManager::GetInstance().UnlockItem(entry.fileUrlDeployed, kLocationLive, CString(), true);
    } catch (const CZSiteManagerException&) {
    }
  }
  const QVVerIR::URI page = ConsoleAddressURI(file);
  NotificationScope scope(page, kNotifyUndoCheckOut, false);
  SetPendingNotificationDraftLocation(page, ConsoleAddressURI(draftURL));
  scope.Send();
  return true;
}
