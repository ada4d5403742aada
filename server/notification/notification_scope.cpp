/*
 * Ties one notification to a C++ scope: the constructor opens a log action and queues, Send
 * delivers at most once, and the destructor discards what was queued but not sent.
 */
#include "server/notification/notification_scope.h"

#include "SiteManager/net_perf_log_action.h"
#include "server/notification/notification_sender.h"

const char* NotificationEventLabel(int event) {
  static constexpr const char* kLabels[] = {
      "ntEdit",         "ntPublish",       "ntCancel",          "ntDelete",         "ntRollBack",    "ntTempPosting",
      "ntAdminChange",  "ntMakeDirectory", "ntRemoveDirectory", "ntSendForReview",  "ntChangeOwner", "ntUndoSend",
      "ntUndoCheckout", "ntInboxEdit",     "ntConnectSite",     "ntDisconnectSite",
  };
  // The table is indexed by event number: 0 gives ntEdit, 15 ntDisconnectSite, and -1 or 16
  // "unknown".
  return event >= 0 && event < static_cast<int>(std::size(kLabels)) ? kLabels[event] : "unknown";
}

NotificationScope::NotificationScope(const QVVerIR::URI& address, int event, bool forceTest)
    : address_(address),
      logAction_(std::make_unique<CZNetPerfLogAction>(NotificationEventLabel(event), address.ToString(), true)) {
  queueResult_ = QueueNotification(address_, event, forceTest);
}

NotificationScope::~NotificationScope() {
  // Records are kept per site, so a scope that was refused must not discard: it would remove the
  // record of the scope that got in first.
  if (queueResult_ != kNotificationQueued || sent_) return;
  logAction_->End();
  SendNotification(address_, true);
}

bool NotificationScope::Send() {
  if (queueResult_ != kNotificationQueued || sent_) return true;
  logAction_->End();
  sent_ = true;
  return SendNotification(address_, false);
}
