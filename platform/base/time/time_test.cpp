/*
 * Checks the clock, FILETIME and SYSTEMTIME conversions, CTime and COleDateTime against fixed
 * instants worked out by hand. Tests that depend on the present moment hold a pl::VirtualClock,
 * and those that depend on the zone hold a ScopedTimeZone; both are scoped objects that change
 * process-wide state, so such tests cannot run side by side in one process. Most cases sit in
 * tables of input and expected fields, and where a conversion has an inverse the loop also goes
 * back and compares with the start.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "platform/base/objects/afxexcept.h"
#include "platform/base/system/last_error.h"
#include "platform/base/time/clock.h"
#include "platform/base/time/datetime.h"
#include "platform/base/time/ole_date_time.h"
#include "platform/base/time/wintime.h"

namespace {

// Points the local time zone at a POSIX TZ rule for one test.
class ScopedTimeZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. tzset
  // is then called because localtime_r is not required to notice a changed TZ by itself.
  explicit ScopedTimeZone(const char* rule) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", rule, 1);
    tzset();
  }
  // Puts back the earlier rule, or removes TZ if there was none, and has the C library read it
  // again so that later tests see the original zone.
  ~ScopedTimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Holds no value when TZ was not set, which the destructor must tell apart from a TZ that was
  // set.
  std::optional<std::string> old_;
};

// The tick count starts 0x100 below the 32-bit limit, so the 0x200 ms driven here carry it across
// the wrap. The wall clock and the performance counter must move by the same 512 ms.
TEST(Clock, VirtualTimeMovesOnlyWhenDriven) {
  pl::VirtualClock clock(0xFFFFFF00, 127'331'136'000'000'000ULL);  // 2004-07-01 UTC
  EXPECT_TRUE(pl::Clock::IsVirtual());
  // Only one virtual clock may exist at a time; a second throws and leaves the first in place, as
  // the readings below show.
  EXPECT_THROW(pl::VirtualClock nested, std::logic_error);
  const DWORD start = GetTickCount();
  EXPECT_EQ(start, 0xFFFFFF00u);
  LARGE_INTEGER counter0, counter1, frequency;
  QueryPerformanceCounter(&counter0);
  QueryPerformanceFrequency(&frequency);

  pl::VirtualClock::AdvanceTime(0x150);
  Sleep(0xB0);  // advances without blocking
  // 0xFFFFFF00 + 0x150 + 0xB0 is 0x100000100: the 32-bit count keeps 0x100 while the 64-bit count
  // keeps the carry.
  EXPECT_EQ(GetTickCount(), 0x100u);
  EXPECT_EQ(GetTickCount64(), 0x100000100u);
  EXPECT_EQ(GetTickCount() - start, 0x200u);  // unsigned arithmetic survives the wrap
  QueryPerformanceCounter(&counter1);
  // The counter has its own frequency, so the difference is scaled to milliseconds before it is
  // compared. Multiplying first keeps the integer division from losing the fraction.
  EXPECT_EQ((counter1.QuadPart - counter0.QuadPart) * 1000 / frequency.QuadPart, 0x200);

  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // One millisecond is 10,000 FILETIME units of 100 ns.
  EXPECT_EQ(pl::FileTimeToQuad(now), 127'331'136'000'000'000ULL + 0x200 * 10'000ULL);
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_EQ(st.wYear, 2004);
  EXPECT_EQ(st.wMonth, 7);
  EXPECT_EQ(st.wMilliseconds, 512);
  // Still the starting second, because the 512 ms that have passed are dropped and not rounded up.
  EXPECT_EQ(CTime::GetCurrentTime().GetTime(), 1088640000);
}

TEST(Clock, RealTimeSleeps) {
  // Holds only if the virtual clock of an earlier test has been destroyed, since this test needs
  // real waiting.
  EXPECT_FALSE(pl::Clock::IsVirtual());
  const ULONGLONG ticks = GetTickCount64();
  const auto start = std::chrono::steady_clock::now();
  Sleep(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  // The tick count is allowed one millisecond less than the sleep asked for.
  EXPECT_GE(GetTickCount64() - ticks, 29u);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const auto unixNow =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The two clocks are read one after the other and both cut to whole seconds, so they may differ
  // slightly; two seconds is the margin.
  EXPECT_NEAR(static_cast<double>((pl::FileTimeToQuad(now) - pl::kUnixEpochAsFileTime) / 10'000'000), unixNow, 2.0);
}

// The cases sit on both sides of each rounding edge: 4,999,999 units past a second stay in it and
// 5,000,000 move to the next. The last two exceed what a short count could hold, 2,208,988,800
// being above the signed 32-bit limit.
TEST(FileTime, UnixSecondsRoundToTheNearestSecondAndNeverGoBelow1970) {
  constexpr long long kEpoch = 116'444'736'000'000'000LL;
  const struct {
    unsigned long long fileTime;
    int64_t seconds;
  } cases[] = {
      {kEpoch, 0},
      {kEpoch + 1, 0},
      {kEpoch - 1, 0},
      {0, 0},
      {0x8000000000000000ULL, 0},  // the top bit set: before 1601
      {kEpoch + 4'999'999, 0},
      {kEpoch + 5'000'000, 1},
      {kEpoch + 14'999'999, 1},
      {kEpoch + 15'000'000, 2},
      {kEpoch + 10'000'000'000'000'000LL, 1'000'000'000},  // 2001-09-09 01:46:40 UTC
      {kEpoch + 22'089'888'000'000'000LL, 2'208'988'800},  // 2040-01-01 00:00:00 UTC
  };
  for (const auto& c : cases)
    EXPECT_EQ(pl::FileTimeToUnixSeconds(pl::QuadToFileTime(c.fileTime)), c.seconds) << c.fileTime;
}

// Covers the first instant of 1601, the Unix epoch, a leap day with milliseconds and the last
// whole millisecond below the signed 64-bit limit. Values are whole milliseconds because
// SYSTEMTIME holds nothing finer, and the way back must give the same number.
TEST(FileTime, ConvertsToAndFromSystemTime) {
  struct Case {
    ULONGLONG fileTime;
    SYSTEMTIME st;  // year, month, day of week, day, hour, minute, second, ms
  } cases[] = {
      {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
      {116'444'736'000'000'000ULL, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {125'963'012'967'890'000ULL, {2000, 2, 2, 29, 12, 34, 56, 789}},
      {0x7FFFFFFFFFFFFFFFULL - 0x7FFFFFFFFFFFFFFFULL % 10'000, {30828, 9, 4, 14, 2, 48, 5, 477}},
  };
  for (const Case& c : cases) {
    const FILETIME ft = pl::QuadToFileTime(c.fileTime);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(std::tie(st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds),
              std::tie(c.st.wYear, c.st.wMonth, c.st.wDayOfWeek, c.st.wDay, c.st.wHour, c.st.wMinute, c.st.wSecond,
                       c.st.wMilliseconds));
    // The last case falls in 30828, which FileTimeToSystemTime can produce but
    // SystemTimeToFileTime refuses, so it is checked one way only.
    if (c.st.wYear <= 30827) {
      FILETIME back;
      ASSERT_TRUE(SystemTimeToFileTime(&c.st, &back));
      EXPECT_EQ(pl::FileTimeToQuad(back), c.fileTime);
      EXPECT_EQ(CompareFileTime(&back, &ft), 0);
    }
  }

  const FILETIME tooLarge = pl::QuadToFileTime(0x8000000000000000ULL);
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &st));
  // One bad field in each: 29 February in a common year, month 13, a year before 1601, hour 24 and
  // millisecond 1000.
  for (SYSTEMTIME bad : {SYSTEMTIME{2001, 2, 0, 29, 0, 0, 0, 0}, SYSTEMTIME{2001, 13, 0, 1, 0, 0, 0, 0},
                         SYSTEMTIME{1600, 12, 0, 31, 0, 0, 0, 0}, SYSTEMTIME{2001, 1, 0, 1, 24, 0, 0, 0},
                         SYSTEMTIME{2001, 1, 0, 1, 0, 0, 0, 1000}}) {
    FILETIME ft;
    // Cleared on each pass, so that the code left by the previous failure cannot pass for this
    // one.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // The earlier time has the larger low half (5 against 0), so a comparison that did not put the
  // high half first would fail.
  const FILETIME early = pl::QuadToFileTime(5), late = pl::QuadToFileTime(1ULL << 40);
  EXPECT_EQ(CompareFileTime(&early, &late), -1);
  EXPECT_EQ(CompareFileTime(&late, &early), 1);
}

TEST(FileTime, LocalConversionUsesTheOffsetInEffectNow) {
  // Five hours behind UTC in winter and four in summer, with summer time from the second Sunday of
  // March to the first Sunday of November.
  ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  // Noon UTC on 15 January 2004, a moment at which the zone itself is five hours behind.
  const FILETIME winterNoon = pl::QuadToFileTime(127'185'984'000'000'000ULL + 12 * 36'000'000'000ULL);
  struct Case {
    ULONGLONG now;
    int offsetHours;
  } cases[] = {{127'331'136'000'000'000ULL, -4}, {127'185'984'000'000'000ULL, -5}};  // July, January
  for (const Case& c : cases) {
    // Created inside the loop so that it is gone before the next pass makes its own. With the
    // clock in July the January time is still shifted by four hours, because the offset comes from
    // the clock and not from the converted value.
    pl::VirtualClock clock(1000, c.now);
    FILETIME local, back;
    ASSERT_TRUE(FileTimeToLocalFileTime(&winterNoon, &local));
    EXPECT_EQ(static_cast<LONGLONG>(pl::FileTimeToQuad(local) - pl::FileTimeToQuad(winterNoon)),
              c.offsetHours * 36'000'000'000LL);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(pl::FileTimeToQuad(back), pl::FileTimeToQuad(winterNoon));
    SYSTEMTIME st;
    GetLocalTime(&st);
    // Both clock values are midnight UTC, so local time is 20:00 or 19:00 on the day before.
    EXPECT_EQ(st.wHour, c.offsetHours == -4 ? 20 : 19);
  }
}

TEST(CTime, BreaksDownAndFormatsLocalTime) {
  // POSIX offsets count westward, so CET-1 is one hour ahead of UTC, here without summer time.
  ScopedTimeZone zone("CET-1");
  const CTime time(2004, 3, 14, 13, 41, 29);
  // 13:41:29 local is 12:41:29 UTC, which is what the count of seconds stands for.
  EXPECT_EQ(time.GetTime(), 1079268089);
  EXPECT_EQ(time.GetYear(), 2004);
  EXPECT_EQ(time.GetMonth(), 3);
  EXPECT_EQ(time.GetDay(), 14);
  EXPECT_EQ(time.GetHour(), 13);
  EXPECT_EQ(time.GetMinute(), 41);
  EXPECT_EQ(time.GetSecond(), 29);
  // Days of the week run from 1 for Sunday, whereas the %w code below gives 0 for the same day.
  EXPECT_EQ(time.GetDayOfWeek(), 1);

  // 14 March 2004 is a Sunday and day 74 of the year. Weeks counted from Sunday (%U) have already
  // moved to 11 that day, while weeks counted from Monday (%W) are still at 10.
  struct Case {
    const char16_t* format;
    const char16_t* expected;
  } cases[] = {
      {u"%Y-%m-%d %H:%M:%S", u"2004-03-14 13:41:29"},
      {u"%a %A %b %B %j %U %W %w", u"Sun Sunday Mar March 074 11 10 0"},
      {u"%I:%M %p, %y", u"01:41 PM, 04"},
      {u"%#d.%#m. %#I %#j", u"14.3. 1 74"},
      {u"%c|%x|%X", u"03/14/04 13:41:29|03/14/04|13:41:29"},
      {u"%#c", u"Sunday, March 14, 2004, 13:41:29"},
      {u"%#x", u"Sunday, March 14, 2004"},
      {u"%Z 100%% %q", u"CET 100% %q"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::u16string(time.Format(c.format).View()), c.expected);
  EXPECT_EQ(time.FormatGmt(u"%H:%M %Z"), u"12:41 GMT");

  SYSTEMTIME st;
  ASSERT_TRUE(time.GetAsSystemTime(st));
  EXPECT_EQ(CTime(st).GetTime(), time.GetTime());
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));  // st is local: the FILETIME is an hour ahead
  EXPECT_EQ(CTime(ft).GetTime(), time.GetTime() + 3600);
  // A year before the range gives time 0 from a SYSTEMTIME, whereas the constructor taking
  // separate fields throws, as shown at the end of this test.
  EXPECT_EQ(CTime(SYSTEMTIME{1850, 1, 0, 1, 0, 0, 0, 0}).GetTime(), 0);
  EXPECT_EQ(CTime(2004, 2, 30, 0, 0, 0).GetDay(), 1);  // normalised to March 1

  // From 13:41:29 on the 14th to 15:45:30 on the 16th is 2 days, 2 hours, 4 minutes and 1 second.
  // GetHours and the like return what remains after the larger units, while GetTotalMinutes counts
  // the whole span: 2880 + 124.
  const CTimeSpan span = CTime(2004, 3, 16, 15, 45, 30) - time;
  EXPECT_EQ(span.GetDays(), 2);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 4);
  EXPECT_EQ(span.GetSeconds(), 1);
  EXPECT_EQ(span.GetTotalMinutes(), 2 * 24 * 60 + 124);
  EXPECT_EQ(span.Format(u"%D days %H:%M:%S, 100%%"), u"2 days 02:04:01, 100%");
  EXPECT_EQ(time + span, CTime(2004, 3, 16, 15, 45, 30));
  EXPECT_LT(time, time + CTimeSpan(0, 0, 0, 1));

  // Year 1899, month 13 and hour 24 are refused, unlike 30 February above, which is carried into
  // the next month.
  for (auto fields :
       {std::array{1899, 1, 1, 0, 0, 0}, std::array{2004, 13, 1, 0, 0, 0}, std::array{2004, 1, 1, 24, 0, 0}}) {
    try {
      CTime bad(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
      ADD_FAILURE() << "accepted " << fields[0] << "-" << fields[1];
    } catch (CInvalidArgException* e) {
      // The exception is thrown as a pointer, so the handler has to release it.
      e->Delete();
    }
  }
}

// A DATE counts days from 30 December 1899, with the time of day as the fraction. Each row is
// checked from fields to number and back, including both ends of the range, years 100 and 9999.
TEST(COleDateTime, ConvertsBetweenFieldsAndDates) {
  struct Case {
    int year, month, day, hour, minute, second;
    DATE date;
    int dayOfWeek;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0, 7},
      {1900, 1, 1, 0, 0, 0, 2.0, 2},
      {1995, 3, 14, 12, 41, 29, 34772.52880787037, 3},
      {1899, 12, 29, 6, 0, 0, -1.25, 6},
      {100, 1, 1, 0, 0, 0, -657434.0, 6},
      {9999, 12, 31, 18, 0, 0, 2958465.75, 6},
  };
  for (const Case& c : cases) {
    const COleDateTime made(c.year, c.month, c.day, c.hour, c.minute, c.second);
    ASSERT_EQ(made.GetStatus(), COleDateTime::valid) << c.year;
    // For -1.25 the whole part gives 29 December and the .25 is added as 06:00 of that day, not
    // taken away from it.
    EXPECT_DOUBLE_EQ(made.m_dt, c.date) << c.year;
    const COleDateTime fromDate(c.date);
    EXPECT_EQ(fromDate.GetYear(), c.year);
    EXPECT_EQ(fromDate.GetMonth(), c.month);
    EXPECT_EQ(fromDate.GetDay(), c.day);
    EXPECT_EQ(fromDate.GetHour(), c.hour);
    EXPECT_EQ(fromDate.GetMinute(), c.minute);
    EXPECT_EQ(fromDate.GetSecond(), c.second);
    EXPECT_EQ(fromDate.GetDayOfWeek(), c.dayOfWeek) << c.year;
  }
  EXPECT_EQ(COleDateTime(1995, 3, 14, 0, 0, 0).GetDayOfYear(), 73);
  // Rounded to the nearest second, also across midnight.
  const COleDateTime almostMidnight(34772.0 + 86399.6 / 86400.0);
  // 86,399.6 seconds round up to 86,400, a full day, so the evening of the 14th reads as midnight
  // on the 15th.
  EXPECT_EQ(almostMidnight.GetDay(), 15);
  EXPECT_EQ(almostMidnight.GetHour(), 0);
  // Before day zero the fraction still counts forward.
  EXPECT_LT(COleDateTime(-1.25), COleDateTime(-1.75));
  // -1.75 is 18:00 on 29 December: later than -1.25, which is 06:00, though the smaller number,
  // and still before day zero.
  EXPECT_LT(COleDateTime(-1.75), COleDateTime(0.0));

  COleDateTime bad;
  // 2001 has no 29 February. Here the day is not carried over as CTime does; the object becomes
  // invalid and its getters return the error value.
  EXPECT_EQ(bad.SetDateTime(2001, 2, 29, 0, 0, 0), 1);
  EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(bad.GetYear(), AFX_OLE_DATETIME_ERROR);
  // 3,000,000 lies past 2,958,465, the number of 31 December 9999, and year 99 lies just below the
  // first accepted year.
  EXPECT_EQ(COleDateTime(3e6).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(99, 12, 31, 0, 0, 0).GetStatus(), COleDateTime::invalid);

  // A FILETIME is taken as it stands; a time_t is shown in local time.
  ScopedTimeZone zone("CET-1");
  const FILETIME ft = pl::QuadToFileTime(125'963'012'967'890'000ULL);
  EXPECT_EQ(COleDateTime(ft).GetHour(), 12);
  EXPECT_EQ(COleDateTime(std::time_t{1079268089}).GetHour(), 13);
  pl::VirtualClock clock(1000, 127'331'136'000'000'000ULL);
  const COleDateTime now = COleDateTime::GetCurrentTime();
  EXPECT_EQ(now.GetMonth(), 7);
  // Midnight UTC on the virtual clock is 01:00 in this zone.
  EXPECT_EQ(now.GetHour(), 1);
}

// Format without a pattern leaves out the time at midnight and the date on day zero; when both are
// zero, as for 0.0, it still shows the time.
TEST(COleDateTime, FormatsAndParsesUsEnglishForms) {
  EXPECT_EQ(COleDateTime(1995, 3, 14, 12, 41, 29).Format(), u"3/14/1995 12:41:29 PM");
  EXPECT_EQ(COleDateTime(1995, 3, 14, 0, 0, 0).Format(), u"3/14/1995");
  EXPECT_EQ(COleDateTime(0.5).Format(), u"12:00:00 PM");
  EXPECT_EQ(COleDateTime(0.0).Format(), u"12:00:00 AM");
  EXPECT_EQ(COleDateTime(1995, 3, 14, 9, 5, 0).Format(VAR_DATEVALUEONLY), u"3/14/1995");
  EXPECT_EQ(COleDateTime(1995, 3, 14, 9, 5, 0).Format(VAR_TIMEVALUEONLY), u"9:05:00 AM");
  EXPECT_EQ(COleDateTime(1995, 3, 14, 9, 5, 0).Format(u"%A, %B %#d, %Y %H:%M"), u"Tuesday, March 14, 1995 09:05");
  EXPECT_EQ(COleDateTime(3e6).Format(), u"Invalid DateTime");
  COleDateTime empty;
  empty.SetStatus(COleDateTime::null);
  EXPECT_EQ(empty.Format(), u"");

  pl::VirtualClock clock(1000, 127'331'136'000'000'000ULL);  // the current year is 2004
  struct Case {
    const char16_t* text;
    DWORD flags;
    // A year of 0 marks a text that has to be rejected, which works because no accepted date has
    // that year.
    std::array<int, 6> fields;  // year 0: must fail
  } cases[] = {
      {u"3/14/1995", 0, {1995, 3, 14, 0, 0, 0}},
      {u"3/14/95 12:41:29 PM", 0, {1995, 3, 14, 12, 41, 29}},
      {u"1995-03-14", 0, {1995, 3, 14, 0, 0, 0}},
      {u"1995-03-14T23:05:07", 0, {1995, 3, 14, 23, 5, 7}},
      {u"March 14, 1995", 0, {1995, 3, 14, 0, 0, 0}},
      {u"Tuesday, March 14, 1995 8:30 am", 0, {1995, 3, 14, 8, 30, 0}},
      {u"14 Mar 2005", 0, {2005, 3, 14, 0, 0, 0}},
      {u"14-Sep-05", 0, {2005, 9, 14, 0, 0, 0}},
      {u"3/14", 0, {2004, 3, 14, 0, 0, 0}},
      {u"12:41", 0, {1899, 12, 30, 12, 41, 0}},
      {u"12 AM", 0, {1899, 12, 30, 0, 0, 0}},
      {u" 3/14/1995 12:41 ", VAR_DATEVALUEONLY, {1995, 3, 14, 0, 0, 0}},
      {u"3/14/1995 12:41", VAR_TIMEVALUEONLY, {1899, 12, 30, 12, 41, 0}},
      {u"2/29/2001", 0, {0}},
      {u"13:00 PM", 0, {0}},
      {u"3/14/1995 ; DROP", 0, {0}},
      {u"Smarch 14, 1995", 0, {0}},
      {u"", 0, {0}},
      {u"1/2/3/4", 0, {0}},
      {u"99999999999/1/1", 0, {0}},
  };
  for (const Case& c : cases) {
    // Starts from a valid date, so the failing cases prove that a bad text resets both status and
    // value.
    COleDateTime parsed(1995, 1, 1, 0, 0, 0);
    const bool ok = parsed.ParseDateTime(c.text, c.flags);
    if (c.fields[0] == 0) {
      EXPECT_FALSE(ok) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
      EXPECT_EQ(parsed.GetStatus(), COleDateTime::invalid);
      EXPECT_EQ(parsed.m_dt, 0.0);
      continue;
    }
    ASSERT_TRUE(ok) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    // A text without a date lands on 30 December 1899, and one without a year, such as 3/14, takes
    // 2004 from the virtual clock.
    const std::array<int, 6> got = {parsed.GetYear(), parsed.GetMonth(),  parsed.GetDay(),
                                    parsed.GetHour(), parsed.GetMinute(), parsed.GetSecond()};
    EXPECT_EQ(got, c.fields);
  }
}

}  // namespace
