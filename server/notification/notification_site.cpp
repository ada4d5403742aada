/*
 * Joins a site's definition to the notification service. The server address comes from the shared
 * settings, and the login from the site itself, added to the endpoint only for the address it was
 * stored with. The last verified server of a site lives in a map in this process, written by one
 * function, read by another and emptied as a whole.
 */
#include "server/notification/notification_site.h"

#include <map>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "server/admin/records/admin_settings.h"

namespace {

// The key is the address of the site object, so two objects with equal contents have separate
// entries.
std::map<const CSiteInfo*, std::string>& VerifiedServers() {
  static std::map<const CSiteInfo*, std::string> servers;
  return servers;
}

}  // namespace

QVVerIR::URI ConfiguredNotificationServer(CSiteInfo& site) {
  // The cast gives null both for missing settings and for settings of another type; both end in an
  // empty address.
  const auto* settings = dynamic_cast<const CZAdminSettings*>(site.GetAdminSettings());
  if (!settings || !settings->notification_url_valid) return {};
  return settings->server_notification_url;
}

NotificationEndpoint SiteNotificationEndpoint(const CSiteInfo& site, const QVVerIR::URI& server) {
  NotificationEndpoint endpoint;
  endpoint.address = server.ToString();
  // Any difference in the address text leaves the login out, so a changed server is not sent the
  // old password. An empty server must not match an empty stored address.
  if (!server.IsEmpty() && site.m_NotificationURI.ToString() == endpoint.address) {
    endpoint.user = NotificationText(site.m_NotificationUser);
    endpoint.password = NotificationText(site.m_NotificationPassword);
  }
  // The approved digests are added whatever the address.
  for (const CString& digest : site.m_AcceptedCertificates)
    endpoint.approvedCertificates.push_back(NotificationText(digest));
  return endpoint;
}

void StoreNotificationLogin(CSiteInfo& site, const QVVerIR::URI& server, const CString& user, const CString& password) {
  site.m_NotificationUser = user;
  site.m_NotificationPassword = password;
  // SiteNotificationEndpoint compares against this address, so it has to change together with the
  // login.
  site.m_NotificationURI = server;
  site.m_Modified = true;
}

QVVerIR::URI LastVerifiedNotificationServer(const CSiteInfo& site) {
  const auto found = VerifiedServers().find(&site);
  return found == VerifiedServers().end() ? QVVerIR::URI() : QVVerIR::URI(found->second);
}

void NoteVerifiedNotificationServer(const CSiteInfo& site, const QVVerIR::URI& server) {
  VerifiedServers()[&site] = server.ToString();
}

void ForgetVerifiedNotificationServers() { VerifiedServers().clear(); }

void DisableSiteForNotificationFailure(CSiteInfo& site) {
  CString reason;
  FormatLocalizedString(reason, u"action bar/site disbled/qhs down", site.m_SiteName);
  site.SetConnectionState(kSiteStateNotificationServerDown, reason);
}

std::string NotificationText(const CString& text) { return pl::ToUtf8(text.View()); }

CString NotificationHostName(const QVVerIR::URI& server) { return CString(pl::FromUtf8(server.GetHost())); }
