/*
 * Reduces the state of a draft to one DraftOwnership code by asking in a fixed order, where the
 * first answer wins. Missing metadata is reported before a missing site, and a lock outranks being
 * the last recipient.
 */
#include "workflow/messaging/draft_ownership.h"

#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/site_messaging.h"

int GetDraftOwnership(const CString& address, bool refresh) {
  QVMessageQLWIPMetaData* metaData = FindWIPMetaDataForFile(address);
  if (!metaData) return kOwnershipNoMetadata;
  CSiteInfo* site = SiteServing(address);
  QVMessageManager* manager = site ? SiteMessageManagerOf(*site) : nullptr;
  std::unique_ptr<QVMessagingIO> io = site ? OpenSiteMessaging(*site, false) : nullptr;
  if (!manager || !io) return kOwnershipNoSite;
  // The reread may free or replace the message, so its result takes the old pointer's place before
  // anything below uses it.
  if (refresh) metaData = RefreshWIPMetaDataForFile(*manager, *io, address, metaData);
  if (!metaData) return kOwnershipGoneOnRereading;
  if (manager->IsLocked(*io, *metaData))
    return manager->IsLockedBy(*io, *metaData, site->m_UserAlias, site->m_EmailAddress) ? kOwnershipLockedByMe
                                                                                        : kOwnershipLockedByOther;
  return metaData->IsLastRecipient(site->m_EmailAddress) ? kOwnershipLastRecipient : kOwnershipOther;
}
