// Is an address a draft in a workflow, and where is its metadata: lookups
// over the message stores' caches. Messages handed out belong to the
// cache and stay valid until its next synchronisation or refresh.
#pragma once

#include <set>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/message_manager.h"
#include "workflow/messaging/messaging_io.h"
#include "workflow/messaging/notify_messages.h"

// The metadata whose current version names the address as a file's draft
// location (matchedDraftCopy true) or published location (false). Without
// a manager, the store of the site serving the address.
QVMessageQLWIPMetaData* FindWIPMetaDataForFile(const CString& address, bool* matchedDraftCopy = nullptr,
                                               QVMessageManager* manager = nullptr);
// The same, with the file entry that names the address.
QVMessageQLWIPMetaData* FindWIPFileEntry(const CString& address, const DraftFileEntry*& entry,
                                         bool* matchedDraftCopy = nullptr, QVMessageManager* manager = nullptr);
// The address is the site's draft folder or lies inside it; folder gets
// that folder's address.
bool IsInSiteWIPFolder(const CString& address, CString* folder = nullptr);
// "QVWIP/" under a site's address; empty for none.
CString SiteWIPFolder(const CString& rootURL);
bool AnySiteHasSharedSettingsFile();
void CollectWIPMetaData(const QVMessageManager& manager, std::vector<QVMessageQLWIPMetaData*>& out);
void CollectWIPMetaDataKeys(const QVMessageManager& manager, std::set<CString>& out);
void CollectDraftNotifications(const QVMessageManager& manager, std::vector<QVMessageQLNotifyWIP*>& out);
// The first cached notice that refers to the message (any case).
QVMessageQLNotifyWIP* FindNotificationForDraft(const QVMessageManager& manager, const QVMessage& message);
// The draft's metadata read again from the server; null when it is gone.
QVMessageQLWIPMetaData* RefreshWIPMetaDataForFile(QVMessageManager& manager, QVMessagingIO& io, const CString& address,
                                                  QVMessageQLWIPMetaData* message = nullptr);

struct InboxDraftItem {
  QVMessageQLWIPMetaData* metaData = nullptr;
  QVMessageQLNotifyWIP* notification = nullptr;
  CSiteInfo* site = nullptr;
  int siteIndex = -1;
};

// The drafts waiting for the user on every site, site by site, newest
// first within a site.
void CollectInboxDrafts(std::vector<InboxDraftItem>& out);

struct LocalDraftItem {
  bool isNew = false;
  CString address;
};

// The user's new pages, then the drafts, as the page states tell them;
// nothing is added while no window has a page-state machine.
void CollectLocalDrafts(std::vector<LocalDraftItem>& out);
