/*
 * Looks up drafts and their notices for an address, for the user's inbox across the sites, and for
 * the user's own pages. FindWIPFileEntry compares addresses as URIs with the files of a draft's
 * current version; CollectInboxDrafts starts from the notices in the user's mailbox and follows
 * them to their metadata; CollectLocalDrafts asks the page states instead of the message stores.
 * RefreshWIPMetaDataForFile synchronises one message and searches again if it changed. The
 * collecting functions that take a manager empty the caller's container first, while the inbox and
 * local ones add to it.
 */
#include "workflow/messaging/draft_lookup.h"

#include <algorithm>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "shell/app/corvel_app.h"
#include "workflow/messaging/genuine_notice.h"
#include "workflow/messaging/site_messaging.h"

namespace {

constexpr int kInside = 1;
constexpr int kSameItem = 2;

QVVerIR::URI AddressURI(const CString& address) { return QVVerIR::URI(pl::ToUtf8(address)); }

int RelationTo(const QVVerIR::URI& address, const CString& other) {
  return address.GetRelation(AddressURI(other), true);
}

}  // namespace

QVMessageQLWIPMetaData* FindWIPMetaDataForFile(const CString& address, bool* matchedDraftCopy,
                                               QVMessageManager* manager) {
  const DraftFileEntry* entry = nullptr;
  return FindWIPFileEntry(address, entry, matchedDraftCopy, manager);
}

QVMessageQLWIPMetaData* FindWIPFileEntry(const CString& address, const DraftFileEntry*& entry, bool* matchedDraftCopy,
                                         QVMessageManager* manager) {
  // Both results are reset before the first early return, so a caller that gets null also has a
  // null entry and a false flag, whatever they held before.
  entry = nullptr;
  if (matchedDraftCopy) *matchedDraftCopy = false;
  if (address.IsEmpty()) return nullptr;
  if (!manager) {
    CSiteInfo* site = SiteServing(address);
    manager = site ? SiteMessageManagerOf(*site) : nullptr;
    if (!manager) return nullptr;
  }
  const QVVerIR::URI wanted = AddressURI(address);
  std::vector<QVMessage*> listed;
  manager->ListMessages(manager->GetWIPRoot(), listed, false);
  for (QVMessage* message : listed) {
    auto* metaData = dynamic_cast<QVMessageQLWIPMetaData*>(message);
    if (!metaData || !metaData->CurrentVersion()) continue;
    for (const DraftFileEntry& file : metaData->CurrentVersion()->fileList) {
      // The draft location is tested first, so a file whose two addresses are the same counts as a
      // draft copy. The first match in listing order ends the search.
      const bool draftCopy = RelationTo(wanted, file.filenameWip) == kSameItem;
      if (!draftCopy && RelationTo(wanted, file.fileUrlDeployed) != kSameItem) continue;
      if (matchedDraftCopy) *matchedDraftCopy = draftCopy;
      // Points into the file list of the returned metadata, so it is good only while that version
      // stays unchanged.
      entry = &file;
      return metaData;
    }
  }
  return nullptr;
}

CString SiteWIPFolder(const CString& rootURL) {
  QVVerIR::URI draftFolder = AddressURI(rootURL);
  if (rootURL.IsEmpty() || !draftFolder.ChDir("QVWIP/", true)) return CString();
  return CString(pl::FromUtf8(draftFolder.ToString()));
}

bool IsInSiteWIPFolder(const CString& address, CString* folder) {
  CSiteInfo* site = SiteServing(address);
  if (!site) return false;
  const CString draftFolder = SiteWIPFolder(site->GetRootURL());
  if (draftFolder.IsEmpty()) return false;
  // Filled before the relation is known: a caller gets the folder even when the address lies
  // outside it and the result is false.
  if (folder) *folder = draftFolder;
  const int relation = AddressURI(address).GetRelation(AddressURI(draftFolder), true);
  return relation == kInside || relation == kSameItem;
}

bool AnySiteHasSharedSettingsFile() {
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    const SiteSharedSettings* settings = sites.GetAt(i)->GetAdminSettings();
    if (settings && settings->WasLoadedFromFile()) return true;
  }
  return false;
}

void CollectWIPMetaData(const QVMessageManager& manager, std::vector<QVMessageQLWIPMetaData*>& out) {
  out.clear();
  for (const auto& [key, message] : manager.GetMessageCache())
    if (auto* metaData = dynamic_cast<QVMessageQLWIPMetaData*>(message.get()); metaData && !key.IsEmpty())
      out.push_back(metaData);
}

void CollectWIPMetaDataKeys(const QVMessageManager& manager, std::set<CString>& out) {
  out.clear();
  std::vector<QVMessageQLWIPMetaData*> found;
  CollectWIPMetaData(manager, found);
  for (const QVMessageQLWIPMetaData* metaData : found) out.insert(metaData->GetPath());
}

void CollectDraftNotifications(const QVMessageManager& manager, std::vector<QVMessageQLNotifyWIP*>& out) {
  out.clear();
  for (const auto& [key, message] : manager.GetMessageCache())
    if (auto* notice = dynamic_cast<QVMessageQLNotifyWIP*>(message.get()); notice && !key.IsEmpty())
      out.push_back(notice);
}

QVMessageQLNotifyWIP* FindNotificationForDraft(const QVMessageManager& manager, const QVMessage& message) {
  const CString address = message.GetPath();
  // Without this an empty path would match a notice whose own wipAddress is empty.
  if (address.IsEmpty()) return nullptr;
  std::vector<QVMessageQLNotifyWIP*> notices;
  CollectDraftNotifications(manager, notices);
  for (QVMessageQLNotifyWIP* notice : notices)
    if (notice->wipAddress.CompareNoCase(address) == 0) return notice;
  return nullptr;
}

QVMessageQLWIPMetaData* RefreshWIPMetaDataForFile(QVMessageManager& manager, QVMessagingIO& io, const CString& address,
                                                  QVMessageQLWIPMetaData* message) {
  // No manager is passed here or in the search below, so both use the store of the site serving
  // the address; manager has to be that store for the synchronisation to show in the result.
  if (!message) message = FindWIPMetaDataForFile(address);
  if (!message) return nullptr;
  MessageKeys added, changed, removed;
  manager.SyncMessages(MessageKeys{message->GetPath()}, io, added, changed, removed);
  // A synchronisation can end the life of the old message object, so after an addition or change
  // the address is looked up again. The old pointer goes back only when nothing was reported for
  // its key.
  if (!removed.empty()) return nullptr;
  if (!added.empty() || !changed.empty()) return FindWIPMetaDataForFile(address);
  return message;
}

void CollectInboxDrafts(std::vector<InboxDraftItem>& out) {
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    if (site->m_UserAlias.IsEmpty() || site->GetConnectionState() != kSiteEnabled) continue;
    const SiteSharedSettings* settings = site->GetAdminSettings();
    if (!settings || !settings->WasLoadedFromFile()) continue;
    QVMessageManager* manager = SiteMessageManagerOf(*site);
    if (!manager) continue;
    const CString mailbox = manager->GetMailboxFolder(site->m_EmailAddress);
    if (mailbox.IsEmpty()) continue;
    std::vector<QVMessage*> listed;
    manager->ListMessages(mailbox, listed, true);
    for (QVMessage* message : listed) {
      auto* notice = dynamic_cast<QVMessageQLNotifyWIP*>(message);
      if (!notice || notice->wipAddress.IsEmpty()) continue;
      auto* metaData = dynamic_cast<QVMessageQLWIPMetaData*>(manager->FindMessage(notice->wipAddress));
      // A notice alone is not enough: its key must lead to metadata in the store and the pair must
      // pass IsGenuineNotice for the user's address, so a notice whose draft is gone is left out.
      if (metaData && IsGenuineNotice(*notice, *metaData, site->m_EmailAddress))
        out.push_back({metaData, notice, site, i});
    }
  }
  std::sort(out.begin(), out.end(), [](const InboxDraftItem& a, const InboxDraftItem& b) {
    if (a.siteIndex != b.siteIndex) return a.siteIndex < b.siteIndex;
    // Of two drafts on one site, sent at 1000 and 3000, the one from 3000 comes first. Equal times
    // have no fixed order, as std::sort is not stable.
    return a.metaData->GetLastTimeSent() > b.metaData->GetLastTimeSent();
  });
}

void CollectLocalDrafts(std::vector<LocalDraftItem>& out) {
  const CorvelApp* app = GetCorvelApp();
  CFrameWnd* frame = app ? app->GetActiveFrame() : nullptr;
  if (!frame || !FileStateManager::FromFrame(frame)) return;
  // Every page's state reads its design note: read each notes file once.
  QVNotesCache notes(NotesCacheContents);
  for (const int state : {kStateNew, kStateDraft}) {
    const std::unique_ptr<CStringArray> pages = QueryPagesInState(state);
    for (int i = 0; pages && i < pages->GetSize(); ++i) out.push_back({state == kStateNew, (*pages)[i]});
  }
}
