/*
 * Converts between FILETIME counts, calendar fields and time_t, and reads the current time in each
 * form. The Win32 calls unpack a FILETIME into one 64-bit count of 100 ns units since 1601, do
 * plain integer arithmetic on it and use the civil date helpers for the calendar part. Current
 * times come from pl::Clock, so a virtual clock drives them all, including the local offset.
 * Conversions that fail set the last error and leave the output untouched.
 */
#include "platform/base/time/wintime.h"

#include "platform/base/system/last_error.h"
#include "platform/base/time/civil_date.h"

namespace {

constexpr ULONGLONG kTicksPerMillisecond = 10'000;
constexpr ULONGLONG kTicksPerDay = 864'000'000'000ULL;
// Links the two day counts: FILETIME days start in 1601, the civil date helpers in 1970. Times
// kTicksPerDay it equals kUnixEpochAsFileTime.
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;

// The offset of local time from UTC now, in FILETIME units.
LONGLONG CurrentLocalBias() {
  std::tm local;
  // If the C library cannot break the time down, local time is treated as UTC.
  if (!pl::LocalTm(pl::CurrentTime(), local)) return 0;
  // tm_gmtoff is in seconds east of UTC, so five hours behind gives -18,000 and a negative bias.
  return static_cast<LONGLONG>(local.tm_gmtoff) * 10'000'000;
}

BOOL Fail() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  const ULONGLONG value = pl::FileTimeToQuad(*lpFileTime);
  if (value > 0x7FFFFFFFFFFFFFFFULL) return Fail();
  const auto days = static_cast<std::int64_t>(value / kTicksPerDay);
  // Units below a millisecond are dropped here, so converting back does not restore them.
  const ULONGLONG msOfDay = value % kTicksPerDay / kTicksPerMillisecond;
  const pl::CivilDate date = pl::CivilFromDays(days - kDaysFrom1601To1970);
  lpSystemTime->wYear = static_cast<WORD>(date.year);
  lpSystemTime->wMonth = static_cast<WORD>(date.month);
  lpSystemTime->wDay = static_cast<WORD>(date.day);
  lpSystemTime->wDayOfWeek = static_cast<WORD>(pl::WeekdayFromDays(days - kDaysFrom1601To1970));
  lpSystemTime->wHour = static_cast<WORD>(msOfDay / 3'600'000);
  lpSystemTime->wMinute = static_cast<WORD>(msOfDay / 60'000 % 60);
  lpSystemTime->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  lpSystemTime->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  const SYSTEMTIME& st = *lpSystemTime;
  // The month is checked before DaysInMonth is called with it.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > pl::DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999) {
    return Fail();
  }
  // Years from 1601 on keep the sum at zero or more before it becomes unsigned, and the last one,
  // 30827, keeps the tick count below the signed 64-bit limit.
  const auto days = static_cast<ULONGLONG>(pl::DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDaysFrom1601To1970);
  const ULONGLONG ms = ((st.wHour * 60ULL + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
  *lpFileTime = pl::QuadToFileTime(days * kTicksPerDay + ms * kTicksPerMillisecond);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  const LONGLONG local = static_cast<LONGLONG>(pl::FileTimeToQuad(*lpFileTime)) + CurrentLocalBias();
  // A time closer to 1601 than the offset would go below zero: count 0 in a zone behind UTC fails.
  if (local < 0) return Fail();
  *lpLocalFileTime = pl::QuadToFileTime(static_cast<ULONGLONG>(local));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  // Subtracts what FileTimeToLocalFileTime adds, so the two cancel only while the offset in effect
  // stays the same.
  const LONGLONG utc = static_cast<LONGLONG>(pl::FileTimeToQuad(*lpLocalFileTime)) - CurrentLocalBias();
  if (utc < 0) return Fail();
  *lpFileTime = pl::QuadToFileTime(static_cast<ULONGLONG>(utc));
  return TRUE;
}

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  *lpSystemTimeAsFileTime = pl::QuadToFileTime(pl::Clock::SystemTime());
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  const FILETIME now = pl::QuadToFileTime(pl::Clock::SystemTime());
  FileTimeToSystemTime(&now, lpSystemTime);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  const FILETIME now = pl::QuadToFileTime(pl::Clock::SystemTime());
  FILETIME local;
  // Falls back to UTC so that the caller still gets filled fields.
  if (!FileTimeToLocalFileTime(&now, &local)) local = now;
  FileTimeToSystemTime(&local, lpSystemTime);
}

LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  const ULONGLONG a = pl::FileTimeToQuad(*lpFileTime1);
  const ULONGLONG b = pl::FileTimeToQuad(*lpFileTime2);
  return a < b ? -1 : (a > b ? 1 : 0);
}

namespace pl {

int64_t FileTimeToUnixSeconds(const FILETIME& time) {
  const auto ticks = static_cast<int64_t>(FileTimeToQuad(time));
  constexpr auto kEpoch = static_cast<int64_t>(kUnixEpochAsFileTime);
  if (ticks <= kEpoch) return 0;
  // Cutting to tenths first does not disturb the rounding: 4,999,999 units give 4 and (4 + 5) / 10
  // is 0, while 5,000,000 give 5 and round up to 1.
  const int64_t tenths = (ticks - kEpoch) / 1000000;
  return (tenths + 5) / 10;
}

std::time_t CurrentTime() {
  // Drops the fraction, unlike FileTimeToUnixSeconds, which rounds.
  return static_cast<std::time_t>(
      (static_cast<LONGLONG>(Clock::SystemTime()) - static_cast<LONGLONG>(kUnixEpochAsFileTime)) / 10'000'000);
}

bool LocalTm(std::time_t time, std::tm& out) { return localtime_r(&time, &out) != nullptr; }

bool UtcTm(std::time_t time, std::tm& out) { return gmtime_r(&time, &out) != nullptr; }

bool TimeFromLocalTm(std::tm& fields, std::time_t& out) {
  // mktime returns -1 both on failure and for the second before 1970. It sets the weekday only on
  // success, so a -1 still in place tells the two apart.
  fields.tm_wday = -1;
  const std::time_t time = mktime(&fields);
  if (time == static_cast<std::time_t>(-1) && fields.tm_wday == -1) return false;
  out = time;
  return true;
}

}  // namespace pl
