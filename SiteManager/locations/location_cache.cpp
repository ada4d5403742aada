/*
 * Converts between seconds since 1970 and 100-ns units since 1601, and records a known time in a
 * cache entry.
 */
#include "SiteManager/locations/location_cache.h"

#include "platform/base/time/wintime.h"

namespace {
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
}  // namespace

int64_t SecondsToFileTime(int64_t seconds) { return (seconds + kSecondsFrom1601To1970) * 10000000; }

int64_t FileTimeToSeconds(int64_t fileTime) {
  return pl::FileTimeToUnixSeconds(pl::QuadToFileTime(static_cast<ULONGLONG>(fileTime)));
}

void LocationCache::RecordTime(LocationCacheInfo& info, int64_t seconds) {
  const int64_t time = SecondsToFileTime(seconds);
  // A file time of 0 counts as no time: existence is still recorded, the time flag is not set.
  if (time != 0) {
    info.entry.modified = time;
    info.flags |= kCacheTimeKnown;
  }
  info.flags |= kCacheExistsKnown;
  info.exists = 1;
}
