/*
 * Cuts file times down to whole seconds for storing and comparing, and turns them into display
 * text, giving 0 or an empty string when the input is null or a conversion fails.
 */
#include "SiteFTP/definitions/site_cache/site_file_time.h"

#include <ctime>

#include "platform/base/time/time_format.h"
#include "platform/base/time/wintime.h"

ULONGLONG TruncateFileTimeToSeconds(const FILETIME* time) {
  SYSTEMTIME fields{};
  if (!time || !FileTimeToSystemTime(time, &fields)) return 0;
  fields.wMilliseconds = 0;
  fields.wDayOfWeek = 0;
  FILETIME truncated{};
  if (!SystemTimeToFileTime(&fields, &truncated)) return 0;
  return pl::FileTimeToQuad(truncated);
}

LONGLONG FileTimeToSeconds(ULONGLONG fileTime) {
  constexpr ULONGLONG kTicksPerSecond = 10'000'000;
  // The subtraction is unsigned, so an earlier time would wrap around to a huge value instead of
  // going negative.
  if (fileTime < pl::kUnixEpochAsFileTime) return 0;
  return static_cast<LONGLONG>((fileTime - pl::kUnixEpochAsFileTime) / kTicksPerSecond);
}

CString& FormatFileTime(const FILETIME* time, CString& out) {
  FILETIME local{};
  SYSTEMTIME fields{};
  out.Empty();
  if (!time || !FileTimeToLocalFileTime(time, &local) || !FileTimeToSystemTime(&local, &fields)) return out;
  return FormatSystemTime(&fields, out);
}

CString& FormatSystemTime(const SYSTEMTIME* time, CString& out) {
  out.Empty();
  if (!time) return out;
  std::tm fields{};
  // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  fields.tm_year = time->wYear - 1900;
  fields.tm_mon = time->wMonth - 1;
  fields.tm_mday = time->wDay;
  fields.tm_wday = time->wDayOfWeek;
  fields.tm_hour = time->wHour;
  fields.tm_min = time->wMinute;
  fields.tm_sec = time->wSecond;
  out.Format(u"%s %s", pl::FormatTm(fields, u"%x").c_str(), pl::FormatTm(fields, u"%H:%M").c_str());
  return out;
}
