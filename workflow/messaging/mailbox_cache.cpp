/*
 * Holds one map of folder entries and a count of open scopes for the whole program; nested scopes
 * share the map, which is cleared when the count falls to zero.
 */
#include "workflow/messaging/mailbox_cache.h"

#include <map>

namespace {

struct Cache {
  std::map<CString, QVMessagingMailboxCacheInfo> entries;
  int scopes = 0;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

QVMessagingMailboxCache::QVMessagingMailboxCache() { ++TheCache().scopes; }

QVMessagingMailboxCache::~QVMessagingMailboxCache() {
  Cache& cache = TheCache();
  if (--cache.scopes == 0) cache.entries.clear();
}

QVMessagingMailboxCacheInfo& QVMessagingMailboxCache::Find(const CString& address) {
  // Adding other addresses leaves this reference valid; Remove or the last scope's end does not.
  return TheCache().entries[address];
}

void QVMessagingMailboxCache::Remove(const CString& address) { TheCache().entries.erase(address); }
