// One user action the publishing server must hear about: the notification
// is queued when the scope is made and timed in the network performance
// log; Send sends it once, and a scope that ends unsent discards it.
#pragma once

#include <memory>

#include "platform/net/verir/uri.h"

class CZNetPerfLogAction;

// The log label of a notification event ("ntEdit" ...); "unknown" beyond.
const char* NotificationEventLabel(int event);

class NotificationScope {
 public:
  NotificationScope(const QVVerIR::URI& address, int event, bool forceTest);
  ~NotificationScope();
  NotificationScope(const NotificationScope&) = delete;
  NotificationScope& operator=(const NotificationScope&) = delete;

  // The queue result (QueueNotificationResult).
  int QueueResult() const { return queueResult_; }
  const QVVerIR::URI& Address() const { return address_; }
  // True when the server took it, or when there was nothing to send.
  bool Send();

 private:
  QVVerIR::URI address_;
  int queueResult_ = 0;
  bool sent_ = false;
  std::unique_ptr<CZNetPerfLogAction> logAction_;
};
