/*
 * Tests whether a site's notification server answers and accepts the login. TestNotificationServer
 * makes one call and sorts its outcome. CheckSiteNotificationServer repeats that with login
 * questions, records a server that passed, and can show messages and disable the site on failure.
 * ProbeSiteNotificationServer asks once, silently, and leaves the site as it was.
 */
#include "server/notification/notification_server_check.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "server/notification/notification_password_dialog.h"
#include "server/notification/notification_site.h"
#include "shell/app/utilities/stop_watches.h"

namespace {

constexpr int kTestStopWatch = 13475;

// A developer's way to pass a failing server: Ctrl held as the test ends,
// honoured only when the setting asks for it.
bool ControlOverridesFailure() {
  // The high bit of GetKeyState means the key is down. The setting defaults to 0, so without it
  // the key has no effect.
  return pl::AppProfile().GetProfileInt(u"Debug", u"Control Passes Notification Test", 0) != 0 &&
         (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

}  // namespace

NotificationUser SiteNotificationUser(const CSiteInfo& site) {
  return {NotificationText(site.m_FullName), NotificationText(site.m_EmailAddress), NotificationText(site.m_UserAlias)};
}

TestNotificationResult TestNotificationServer(const NotificationEndpoint& endpoint, const QVVerIR::URI& siteAddress,
                                              const NotificationUser& user) {
  NotificationMessage message;
  message.operation = "test";
  message.location.siteURI = siteAddress.ToString();
  message.itemPathIsItemURI = true;
  message.user = user;
  const int result = CallNotificationService(endpoint, message, ConfiguredNotificationNamespace());
  if (result == kNotifyOk) return kTestNotificationPassed;
  if (result == kNotifyHostNotFound) return kTestNotificationHostNotFound;
  if (result == kNotifyUnauthorized) return kTestNotificationRefusedLogin;
  // The remaining outcomes, such as a fault or a failed connection, are not told apart.
  return kTestNotificationFailed;
}

bool CheckSiteNotificationServer(CSiteInfo& site, const QVVerIR::URI& server, bool adminMode, bool quiet,
                                 bool disableOnFailure) {
  const UINT icon = adminMode ? MB_ICONWARNING : MB_ICONERROR;
  const NotificationUser user = SiteNotificationUser(site);
  const QVVerIR::URI siteAddress(NotificationText(site.GetRootURL()));
  int prompts = 0;
  TestNotificationResult result;
  while (true) {
    StartStopWatch(kTestStopWatch, u"Test Notification: Soap message");
    result = TestNotificationServer(SiteNotificationEndpoint(site, server), siteAddress, user);
    EndStopWatch(kTestStopWatch);
    if (result == kTestNotificationPassed) {
      // Both records are needed: QueueNotification skips its own test only when the site's address
      // and the remembered server equal the configured one.
      site.m_NotificationURI = server;
      NoteVerifiedNotificationServer(site, server);
      break;
    }
    if (result == kTestNotificationRefusedLogin) {
      CString name, password;
      // The prompt count rises only with an answered question. After the last permitted answer is
      // refused too, this condition fails without another dialog. The second argument is false for
      // the first question and true for repeats.
      if (prompts < kMostNotificationLoginPrompts && AskNotificationLogin(site, prompts > 0, name, password)) {
        ++prompts;
        // Stored before the next pass, which builds its endpoint from the site again.
        StoreNotificationLogin(site, server, name, password);
        continue;
      }
      // Out of tries, or cancelled: the administrator cancelling needs no
      // telling.
      if (prompts >= kMostNotificationLoginPrompts && adminMode)
        LocalizedMessageBoxFormat(u"AdminDialog/server notification auth failure", icon, site.m_SiteName);
      else if (!adminMode)
        LocalizedMessageBoxFormat(u"AdminDialog/server notification auth failure for user", icon, site.m_SiteName);
      result = kTestNotificationFailed;
      break;
    }
    // Quiet covers failures other than a refused login, whose question and messages are handled
    // above.
    if (!quiet) {
      if (adminMode)
        LocalizedMessageBoxFormat(u"AdminDialog/server notification no connection", icon, NotificationHostName(server));
      else
        LocalizedMessageBoxFormat(u"AdminDialog/server notification no connection for user", icon, site.m_SiteName);
    }
    break;
  }
  // Comes before the disabling below, so an overridden failure also leaves the site's connection
  // state alone.
  if (ControlOverridesFailure()) return true;
  if (disableOnFailure && result != kTestNotificationPassed) DisableSiteForNotificationFailure(site);
  return result == kTestNotificationPassed;
}

// A refused login is simply false here: there is no question, and a pass is not recorded, so the
// next action still runs its own test if the server was unverified.
bool ProbeSiteNotificationServer(CSiteInfo& site, const QVVerIR::URI& server) {
  return TestNotificationServer(SiteNotificationEndpoint(site, server),
                                QVVerIR::URI(NotificationText(site.GetRootURL())),
                                SiteNotificationUser(site)) == kTestNotificationPassed;
}
