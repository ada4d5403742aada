// The test of a site's notification server: the service's test operation
// with the site's user and the login stored for that server. The
// interactive form asks for a new login when the server refuses one, says
// why it failed, and may switch the site off.
#pragma once

#include <string>

#include "platform/net/verir/uri.h"
#include "server/notification/notification_call.h"

class CSiteInfo;

enum TestNotificationResult : int {
  kTestNotificationPassed = 0,
  kTestNotificationRefusedLogin = 1,
  kTestNotificationHostNotFound = 2,
  kTestNotificationFailed = 3,
};

TestNotificationResult TestNotificationServer(const NotificationEndpoint& endpoint, const QVVerIR::URI& siteAddress,
                                              const NotificationUser& user);

// True when the server passed. Admin mode shows the administrator's texts
// with the warning icon; quiet shows no connection failure.
bool CheckSiteNotificationServer(CSiteInfo& site, const QVVerIR::URI& server, bool adminMode, bool quiet,
                                 bool disableOnFailure);
// One test without any question or message, changing nothing.
bool ProbeSiteNotificationServer(CSiteInfo& site, const QVVerIR::URI& server);

// The acting user as the site names him.
NotificationUser SiteNotificationUser(const CSiteInfo& site);
