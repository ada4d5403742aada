/*
 * Follows one fixed time through truncation, conversion to seconds and formatting.
 */
#include "SiteFTP/definitions/site_cache/site_file_time.h"

#include <gtest/gtest.h>

#include "platform/base/time/wintime.h"

TEST(SiteFileTime, TimesKeepWholeSecondsAndShowNoSeconds) {
  SYSTEMTIME fields{2024, 3, 0, 5, 14, 7, 42, 999};
  FILETIME time{};
  ASSERT_TRUE(SystemTimeToFileTime(&fields, &time));
  const ULONGLONG truncated = TruncateFileTimeToSeconds(&time);
  // A FILETIME tick is 100 ns, so a millisecond is 10000 ticks and exactly the 999 ms are lost.
  EXPECT_EQ(pl::FileTimeToQuad(time) - truncated, 999u * 10000u);
  const FILETIME whole = pl::QuadToFileTime(truncated);
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&whole, &back));
  EXPECT_EQ(back.wSecond, 42);
  EXPECT_EQ(back.wMilliseconds, 0);
  EXPECT_EQ(FileTimeToSeconds(truncated), 1709647662);
  EXPECT_EQ(FileTimeToSeconds(0), 0);

  CString shown;
  EXPECT_EQ(FormatSystemTime(&fields, shown), u"03/05/24 14:07");
  CString local;
  FormatFileTime(&whole, local);
  // Only the lengths are compared, because the local hour depends on the machine's time zone.
  EXPECT_EQ(local.GetLength(), shown.GetLength()) << "local time in the same form";
}
