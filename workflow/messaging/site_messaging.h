// A site's own message store and access objects as the workflow uses them.
#pragma once

#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "workflow/messaging/message_manager.h"
#include "workflow/messaging/messaging_io.h"

// The site's own manager; null when it has none.
QVMessageManager* SiteMessageManagerOf(CSiteInfo& site);
// Null for a switched-off site, while working offline, or on any failure.
std::unique_ptr<QVMessagingIO> OpenSiteMessaging(CSiteInfo& site, bool administratorMode);
// The site serving the address, with its index in the site list; null for
// none.
CSiteInfo* SiteServing(const CString& address, int* index = nullptr);
// A cache key of a draft's metadata: a plain file name directly inside the
// manager's draft-metadata folder. Notices and the sent list come from
// outside; nothing else may become a key or a mirror path.
bool IsDraftMetadataKey(const QVMessageManager& manager, const CString& key);
