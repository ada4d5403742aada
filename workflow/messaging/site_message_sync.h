// Brings a site's message store up to date for the user's workflow: the
// watched folders, the draft metadata that notices, sent items and the
// cache refer to, and the removal of notices that no longer match their
// draft. Reports the changed message addresses and counts new notices
// from other users. User-interface thread only.
#pragma once

#include "SiteFTP/definitions/site_info.h"
#include "workflow/messaging/message_manager.h"
#include "workflow/messaging/messaging_io.h"

// The sent and published items list's part in one site's synchronisation.
class SentListLink {
 public:
  virtual ~SentListLink() = default;
  // The metadata addresses of the site's open sent items.
  virtual void CollectDraftAddresses(MessageKeys& out) = 0;
  virtual void Synchronise(const MessageKeys& changedKeys, bool serverConfirmed) = 0;
};

// The work of one site on a given store and access object, for the user
// whose mailbox it watches. changedKeys is emptied first unless keep;
// newCount only grows. True when anything changed; false when cancelled.
bool SynchroniseMessages(QVMessageManager& manager, QVMessagingIO& io, const CString& userId, SentListLink* sentList,
                         MessageKeys& changedKeys, bool keep, int& newCount);
// Without a manager, the site's own. False without site, manager or
// access (switched off, offline).
bool SynchroniseSiteMessages(QVMessageManager* manager, CSiteInfo* site, MessageKeys& changedKeys, bool keep,
                             bool administratorMode, int& newCount);
// progressKind: how soon the progress shows (seconds); -1 for the usual
// delay.
bool SynchroniseSiteMessagesWithProgress(CSiteInfo* site, MessageKeys& changedKeys, bool keep, bool administratorMode,
                                         int& newCount, QVMessageManager* manager = nullptr, int progressKind = -1);
// Every enabled site of the site list; false when the user cancelled.
bool SynchroniseAllSites(MessageKeys& changedKeys, int& newCount);
