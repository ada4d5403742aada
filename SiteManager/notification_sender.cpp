/*
 * Keeps one map for the whole process from the text of a site root's address to its sender, and
 * hands a queued change to the sender found there. The map holds plain pointers and owns none of
 * them, so a sender has to be registered again as null before it is destroyed.
 */
#include "SiteManager/notification_sender.h"

#include <map>

namespace {

std::map<std::string, NotificationSender*>& Senders() {
  static std::map<std::string, NotificationSender*> senders;
  return senders;
}

}  // namespace

void NotificationSender::Register(const QVVerIR::URI& root, NotificationSender* sender) {
  if (sender) {
    Senders()[root.ToString()] = sender;
  } else {
    Senders().erase(root.ToString());
  }
}

void NotificationSender::QueueChange(const QVVerIR::URI& root, int change, const QVVerIR::URI& item,
                                     const QVVerIR::URI& second) {
  auto found = Senders().find(root.ToString());
  if (found == Senders().end()) return;
  found->second->QueueChange(change, item.ToString(), second.IsEmpty() ? std::string() : second.ToString());
}
