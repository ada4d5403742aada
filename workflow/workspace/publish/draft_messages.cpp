/*
 * Carries out the message side of ending a draft, starting from the metadata found for the page's
 * address. Deleting and unlocking also need the site's message manager and an open messaging
 * connection. After a publish the message lock is released first, then the draft folder is
 * deleted, and last the files of the newest send are let go.
 */
#include "workflow/workspace/publish/draft_messages.h"

#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/page_state_tables.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/sent_published_list.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/workspace/workspace_manager.h"

bool NotifyDraftUsers(const CString& address, bool cancelled) {
  if (FindWIPMetaDataForFile(address) == nullptr) return false;
  return GetSentPublishedItemsList().NotifyPublished(address, cancelled);
}

// A result of kMessageDone also covers an address without a draft, so a caller can treat it as
// nothing left to delete.
int DeleteWIPMetaDataMessage(const CString& address) {
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(address);
  if (metaData == nullptr) return kMessageDone;
  CSiteInfo* site = SiteServing(address);
  QVMessageManager* manager = site ? SiteMessageManagerOf(*site) : nullptr;
  std::unique_ptr<QVMessagingIO> io = site ? OpenSiteMessaging(*site, false) : nullptr;
  if (!manager || !io) return kMessageDone;
  return manager->Delete(metaData->GetFolder(), metaData->GetId(), *io);
}

void ReleasePublishedDraft(const CString& address, const DependentFileList& records) {
  const QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(address);
  CSiteInfo* site = SiteServing(address);
  QVMessageManager* manager = site ? SiteMessageManagerOf(*site) : nullptr;
  std::unique_ptr<QVMessagingIO> io = site ? OpenSiteMessaging(*site, false) : nullptr;
  if (!metaData || !manager || !io) return;
  manager->Unlock(*io, *metaData, site->m_EmailAddress);
  const DraftVersion* last = metaData->CurrentVersion();
  // Without a last send, or with an empty one, the work ends after the unlock; the folder is found
  // through the first file of that send.
  if (last == nullptr || last->fileList.empty()) return;
  // Copied: the store's cache may change while files are let go.
  const std::vector<DraftFileEntry> sent = last->fileList;
  WorkspaceManager::DeleteWIPFolder(sent.front().filenameWip, kLocationLive);
  // The addresses that went out are passed along with the files sent, so that the release can tell
  // the two apart.
  std::vector<CString> published;
  published.reserve(records.size());
  for (const DependentFile& record : records) published.push_back(record.url);
  WorkspaceManager::ReleaseDraftFiles(sent, published);
}
