// Where the changes the live location makes on a server go when the site
// reports them to a publishing server: one sender per site root address,
// registered by the publishing-server code. Without one a change goes
// nowhere.
#pragma once

#include <string>

#include "platform/net/verir/uri.h"

class NotificationSender {
 public:
  virtual ~NotificationSender() = default;
  // change: a LocationChange code; second is empty unless the change has
  // two addresses.
  virtual void QueueChange(int change, const std::string& item, const std::string& second) = 0;

  // A null sender removes the root's.
  static void Register(const QVVerIR::URI& root, NotificationSender* sender);
  static void QueueChange(const QVVerIR::URI& root, int change, const QVVerIR::URI& item, const QVVerIR::URI& second);
};
