// Which folders are known to exist, program-wide, while at least one scope
// is open: a synchronisation asks the server about each folder once. The
// last scope to close forgets everything, so the next one asks anew. UI
// thread only.
#pragma once

#include "platform/base/strings/cstring.h"

struct QVMessagingMailboxCacheInfo {
  bool checked = false;
  bool exists = false;
};

class QVMessagingMailboxCache {
 public:
  QVMessagingMailboxCache();
  ~QVMessagingMailboxCache();
  QVMessagingMailboxCache(const QVMessagingMailboxCache&) = delete;
  QVMessagingMailboxCache& operator=(const QVMessagingMailboxCache&) = delete;

  // The entry of the address, entered unchecked when new.
  static QVMessagingMailboxCacheInfo& Find(const CString& address);
  static void Remove(const CString& address);
};
