// What the notification service takes from a site definition: the server
// its shared settings name, the login stored for one server address, the
// server last verified in this run, and the state a failed server leaves
// the site in.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/uri.h"
#include "server/notification/notification_call.h"

class CSiteInfo;

// The site's connection state while its notification server fails.
constexpr int kSiteStateNotificationServerDown = 18;

// Empty when the site has no shared settings or they name no valid server.
QVVerIR::URI ConfiguredNotificationServer(CSiteInfo& site);

// The endpoint of server for the site: its stored login when that was given
// for this very address, else an empty one.
NotificationEndpoint SiteNotificationEndpoint(const CSiteInfo& site, const QVVerIR::URI& server);
void StoreNotificationLogin(CSiteInfo& site, const QVVerIR::URI& server, const CString& user, const CString& password);

// Kept in memory only: the address of the server the site passed the test
// with in this run.
QVVerIR::URI LastVerifiedNotificationServer(const CSiteInfo& site);
void NoteVerifiedNotificationServer(const CSiteInfo& site, const QVVerIR::URI& server);
void ForgetVerifiedNotificationServers();

void DisableSiteForNotificationFailure(CSiteInfo& site);

// The host of the address, without the port, as messages name it.
CString NotificationHostName(const QVVerIR::URI& server);
// A text of the site or the user interface as the wire carries it: UTF-8.
std::string NotificationText(const CString& text);
