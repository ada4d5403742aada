/*
 * Holds at most one unsent notification per site. QueueNotification finds the page's site, tests
 * the server where needed and stores a record; the Set and Add functions reach that record through
 * the page's site and do nothing when there is none. SendNotification takes the record out, then
 * Deliver builds the message and repeats the call while the user supplies new logins. A failed
 * delivery disables the site. The map has no lock, so calls must stay on one thread.
 */
#include "server/notification/notification_sender.h"

#include <map>
#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/locations/location_live.h"
#include "SiteManager/net_perf_log.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"
#include "server/notification/notification_password_dialog.h"
#include "server/notification/notification_server_check.h"
#include "server/notification/notification_site.h"
#include "shell/app/utilities/stop_watches.h"

namespace {

constexpr int kSendStopWatch = 13477;

// Everything gathered between queueing and sending. The endpoint is the server configured at queue
// time; SendNotification reads it afresh only for an administration change.
struct PendingNotification {
  QVVerIR::URI endpoint;
  QVVerIR::URI page;
  int operation = kNotifyEdit;
  NotificationUser user;
  NotificationLocation location;
  std::vector<NotificationLocation> dependents;
  NotificationLocation draftLocation;
  std::vector<NotificationUser> recipients;
  std::string comments;
};

// Keyed by the site object's address, which makes a second record for a site impossible. Entries
// must be cleared before their site is destroyed, or the key dangles.
std::map<const CSiteInfo*, std::unique_ptr<PendingNotification>>& Pending() {
  static std::map<const CSiteInfo*, std::unique_ptr<PendingNotification>> pending;
  return pending;
}

CString Utf16(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

CSiteInfo* SiteOf(const QVVerIR::URI& address) {
  return CZSiteManager::GetInstance().GetSiteForURL(Utf16(address.ToString()));
}

// An address no site serves gives a null key. QueueNotification stores nothing under null, so the
// lookup then ends in nullptr like that of a site with nothing pending.
PendingNotification* PendingFor(const QVVerIR::URI& page) {
  const auto found = Pending().find(SiteOf(page));
  return found == Pending().end() ? nullptr : found->second.get();
}

// The operation's info decides which optional parts travel: details collected for an operation
// that does not carry them are left out here, not refused when they are added.
NotificationMessage MessageOf(const PendingNotification& record, const NotificationOperationInfo& info) {
  NotificationMessage message;
  message.operation = info.name;
  message.location = record.location;
  message.user = record.user;
  if (info.draftLocation) message.draftLocation = record.draftLocation;
  if (info.dependents) message.dependents = record.dependents;
  if (info.recipientsAndComments) {
    message.recipients = record.recipients;
    message.comments = record.comments;
  }
  return message;
}

// The call with its login questions and failure messages; true when the
// server took the notification.
bool Deliver(CSiteInfo& site, const PendingNotification& record) {
  const NotificationOperationInfo* info = FindNotificationOperation(record.operation);
  const CString host = NotificationHostName(record.endpoint);
  int prompts = 0;
  // Only a refused login with a new answer goes round again. With a limit of three prompts and a
  // server that keeps refusing, that is four calls: one with the stored login, then one after each
  // question. Cancelling the question ends the loop at once.
  while (true) {
    // Stays the result when the operation number is unknown: nothing is sent, and the user sees
    // the general no-connection message.
    int result = kNotifyConnectFailed;
    if (info) {
      StartStopWatch(kSendStopWatch, u"Notification: Soap message");
      result = CallNotificationService(SiteNotificationEndpoint(site, record.endpoint), MessageOf(record, *info),
                                       ConfiguredNotificationNamespace());
      EndStopWatch(kSendStopWatch);
    }
    if (result == kNotifyOk) return true;
    if (result == kNotifyUnauthorized) {
      CString user, password;
      if (prompts < kMostNotificationLoginPrompts && AskNotificationLogin(site, prompts > 0, user, password)) {
        ++prompts;
        // Must come before the retry, since the next pass builds its endpoint from what the site
        // holds.
        StoreNotificationLogin(site, record.endpoint, user, password);
        continue;
      }
      LocalizedMessageBoxFormat(u"AdminDialog/server notification auth failure for user", MB_ICONERROR,
                                site.m_SiteName);
    } else if (result == kNotifyHostNotFound) {
      LocalizedMessageBoxFormat(u"AdminDialog/server notification no connection for user", MB_ICONERROR, host,
                                site.m_SiteName);
    } else if (result == kNotifyOtherFault) {
      LocalizedMessageBoxFormat(u"AdminDialog/server notification fault", MB_ICONERROR, host);
    } else {
      LocalizedMessageBoxFormat(u"AdminDialog/server notification no connection for user", MB_ICONERROR, host);
    }
    return false;
  }
}

}  // namespace

std::string MakeRecipientClientID(const std::string& name) {
  const size_t blank = name.find(' ');
  if (blank == std::string::npos) return name;
  // For "Mary Ann Jones" the first blank is at 4: "M" plus "Ann Jones" gives "MAnn Jones", and
  // removing the remaining blank gives "MAnnJones".
  std::string id = name.substr(0, 1) + name.substr(blank + 1);
  std::erase(id, ' ');
  return id;
}

NotificationLocation GetNotificationLocation(const QVVerIR::URI& page, const QVVerIR::URI& item) {
  const QVVerIR::URI& address = item.IsEmpty() ? page : item;
  CSiteInfo* site = SiteOf(address);
  if (!site) return {};
  const CString text = Utf16(address.ToString());
  CString underRoot = text;
  // Addresses that cannot be mapped to the root are reported as they came, whatever the failed
  // call left in underRoot.
  if (!site->MapToRootURL(text, underRoot)) underRoot = text;
  CString serverAddress;
  CZLocationLive(site).GetChannelAddress(underRoot, serverAddress);
  return {NotificationText(site->GetRootURL()), NotificationText(underRoot), NotificationText(serverAddress)};
}

int QueueNotification(const QVVerIR::URI& page, int operation, bool forceTest) {
  CSiteInfo* site = SiteOf(page);
  if (!site) return kNotificationNotQueued;
  const QVVerIR::URI server = ConfiguredNotificationServer(*site);
  // Without a server there is nothing to store, yet the action may go on, so it counts as queued.
  // An administration change is stored regardless, because its server is looked up when it is
  // sent.
  if (operation != kNotifyAdminChange && server.IsEmpty()) return kNotificationQueued;
  const std::string serverText = server.ToString();
  // Both the remembered test and the site's own login address must match the configured server; a
  // change of either brings a new test before the next ordinary action.
  const bool unverified = LastVerifiedNotificationServer(*site).ToString() != serverText ||
                          site->m_NotificationURI.ToString() != serverText;
  if ((forceTest || (operation != kNotifyAdminChange && unverified)) &&
      !CheckSiteNotificationServer(*site, server, false, false, true))
    return kNotificationServerFailed;
  auto record = std::make_unique<PendingNotification>();
  record->endpoint = server;
  record->page = page;
  record->operation = operation;
  record->user = SiteNotificationUser(*site);
  record->location = GetNotificationLocation(page, QVVerIR::URI());
  // The emplace may consume the record even when the site already has one, so the log line below
  // uses the parameters and not the record.
  if (!Pending().emplace(site, std::move(record)).second) {
    // The first action's notification goes out; this one is never sent,
    // so it is at least on record.
    NetPerfLogWriteLine("Notification not sent, another one is pending for the site: operation " +
                        std::to_string(operation) + " on " + NetPerfLogAddress(page.ToString()));
    return kNotificationNotQueued;
  }
  return kNotificationQueued;
}

void SetPendingNotificationComment(const QVVerIR::URI& page, const std::string& comment) {
  if (PendingNotification* record = PendingFor(page)) record->comments = comment;
}

void SetPendingNotificationDraftLocation(const QVVerIR::URI& page, const QVVerIR::URI& draft) {
  if (PendingNotification* record = PendingFor(page)) record->draftLocation = GetNotificationLocation(page, draft);
}

void AddPendingNotificationDependent(const QVVerIR::URI& page, const QVVerIR::URI& file) {
  PendingNotification* record = PendingFor(page);
  if (record && record->page.ToString() != file.ToString())
    record->dependents.push_back(GetNotificationLocation(page, file));
}

void AddPendingNotificationRecipient(const QVVerIR::URI& page, const std::string& name, const std::string& email) {
  if (PendingNotification* record = PendingFor(page))
    record->recipients.push_back({name, email, MakeRecipientClientID(name)});
}

bool SendNotification(const QVVerIR::URI& page, bool discard) {
  const auto found = Pending().find(SiteOf(page));
  if (found == Pending().end()) return false;
  const std::unique_ptr<PendingNotification> record = std::move(found->second);
  // The entry is gone before any dialog or network call, so the site is free for a new
  // notification however this delivery ends, and a repeated call finds nothing to send.
  Pending().erase(found);
  if (discard) return false;
  // The change itself may have altered or removed the server, so the endpoint stored at queue time
  // is replaced by the current one. No site or no server left counts as success.
  if (record->operation == kNotifyAdminChange) {
    CSiteInfo* site = SiteOf(page);
    if (!site) return true;
    record->endpoint = ConfiguredNotificationServer(*site);
    if (record->endpoint.IsEmpty()) return true;
  }
  CSiteInfo* site = SiteOf(page);
  if (!site) return false;
  if (Deliver(*site, *record)) return true;
  DisableSiteForNotificationFailure(*site);
  return false;
}

void ClearPendingNotifications() { Pending().clear(); }
