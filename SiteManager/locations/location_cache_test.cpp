/*
 * Checks how long cached values live across nested scopes, and how times convert between seconds
 * and file times, with rounding and the limits at both ends.
 */
#include "SiteManager/locations/location_cache.h"

#include <gtest/gtest.h>

namespace {

TEST(LocationCache, ValuesLiveWhileAScopeIsOpenAndNestedScopesKeepThem) {
  {
    LocationCache outer;
    {
      LocationCache inner;
      auto handle = inner.Lookup("ftp://h/a.htm");
      EXPECT_FALSE(handle.found());
      handle.value().flags |= kCacheExistsKnown;
      handle.value().exists = 1;
      // A fresh value lives in the handle alone until Release stores it.
      inner.Release(handle);
    }
    // The map is shared by all scopes and cleared only when their count falls to 0, so closing
    // inner keeps the entry.
    EXPECT_EQ(LocationCache::OpenScopes(), 1);
    auto again = outer.Lookup("ftp://h/a.htm");
    ASSERT_TRUE(again.found());
    EXPECT_EQ(again.value().exists, 1);
    again.value().locked = 1;  // a stored value is updated in place
    EXPECT_EQ(outer.Lookup("ftp://h/a.htm").value().locked, 1);
    EXPECT_FALSE(outer.Lookup("ftp://h/A.htm").found());  // keys keep their case
    outer.Erase("ftp://h/a.htm");
    EXPECT_FALSE(outer.Lookup("ftp://h/a.htm").found());
    auto kept = outer.Lookup("ftp://h/b.htm");
    // Release stores even an untouched fresh value; the earlier missed lookups were never
    // released, so the size is 1.
    outer.Release(kept);
    EXPECT_EQ(LocationCache::Size(), 1u);
  }
  EXPECT_EQ(LocationCache::OpenScopes(), 0);
  EXPECT_EQ(LocationCache::Size(), 0u);
}

TEST(LocationCache, TimesConvertBetweenSecondsAndFileTimes) {
  struct Case {
    int64_t fileTime;
    int64_t seconds;
  };
  const Case cases[] = {
      {116444736000000000, 0},             // the start of 1970
      {116444736000000000 + 15000000, 2},  // 1.5 s rounds half up
      {116444736000000000 + 14999999, 1},
      {100, 0},                                                      // before 1970
      {116444736000000000 + 4102444800LL * 10000000, 4102444800LL},  // past 2038
  };
  for (const Case& c : cases) EXPECT_EQ(FileTimeToSeconds(c.fileTime), c.seconds) << c.fileTime;
  EXPECT_EQ(FileTimeToSeconds(SecondsToFileTime(1700000000)), 1700000000);

  LocationCacheInfo info;
  // These seconds reach back to the start of 1601 and give file time 0, which sets no time flag.
  LocationCache::RecordTime(info, -11644473600);
  EXPECT_EQ(info.flags, static_cast<uint32_t>(kCacheExistsKnown));
  EXPECT_EQ(info.exists, 1);
  LocationCache::RecordTime(info, 0);
  EXPECT_TRUE(info.flags & kCacheTimeKnown);
  EXPECT_EQ(info.entry.modified, 116444736000000000);
}

}  // namespace
