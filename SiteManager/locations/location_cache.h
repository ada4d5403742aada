// Answers of the site locations (existence, times, listing entries, lock
// owners), kept per channel address while at least one cache scope is
// open. A scope is a LocationCache object on the stack; closing the last
// one empties the cache, so nothing is remembered between user actions.
// User-interface thread only; scopes nest.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"

enum LocationCacheFlag : uint32_t {
  kCacheEntryKnown = 0x01,
  kCacheLockKnown = 0x02,
  kCacheLockTextsKnown = 0x08,
  kCacheExistsKnown = 0x10,
  kCacheTimeKnown = 0x20,
};

struct LocationCacheInfo {
  uint32_t flags = 0;
  // Its modification time doubles as the cached time (100-ns since 1601).
  QVVerIR::NetDirEntry entry;
  unsigned char locked = 0;
  unsigned char reserved = 0;
  CString lockOwnerName;
  CString lockOwnerEmail;
  unsigned char exists = 0;
};

// Seconds since 1970 as 100-ns units since 1601, and back (rounded to the
// nearest second; times before 1970 read as 0).
int64_t SecondsToFileTime(int64_t seconds);
int64_t FileTimeToSeconds(int64_t fileTime);

template <typename Key, typename Value>
class SimpleCache {
 public:
  // A looked-up value: the stored one, updated in place, or a fresh one
  // that Release stores.
  class Handle {
   public:
    Value& value() { return stored_ ? *stored_ : *fresh_; }
    bool found() const { return stored_ != nullptr; }

   private:
    friend class SimpleCache;
    Key key_;
    Value* stored_ = nullptr;
    std::optional<Value> fresh_;
    bool store_ = true;
  };

  SimpleCache() { ++scopes_; }
  virtual ~SimpleCache() {
    if (--scopes_ == 0) map_.clear();
  }
  SimpleCache(const SimpleCache&) = delete;
  SimpleCache& operator=(const SimpleCache&) = delete;

  Handle Lookup(const Key& key) {
    Handle handle;
    handle.key_ = key;
    auto it = map_.find(key);
    if (it != map_.end()) {
      handle.stored_ = &it->second;
      OnFound(key);
    } else {
      handle.fresh_.emplace();
      OnMissing(key);
    }
    return handle;
  }
  void Release(Handle& handle) {
    if (handle.fresh_ && handle.store_ && scopes_ > 0) map_[handle.key_] = *handle.fresh_;
    handle.fresh_.reset();
  }
  void Erase(const Key& key) { map_.erase(key); }

  static int OpenScopes() { return scopes_; }
  static size_t Size() { return map_.size(); }

 protected:
  virtual void OnFound(const Key&) {}
  virtual void OnMissing(const Key&) {}

 private:
  static inline int scopes_ = 0;
  static inline std::map<Key, Value> map_;
};

class LocationCache final : public SimpleCache<std::string, LocationCacheInfo> {
 public:
  // The time given in seconds since 1970; the item is marked as existing.
  static void RecordTime(LocationCacheInfo& info, int64_t seconds);
};
