// Win32 system time: SYSTEMTIME and FILETIME conversions and the current time,
// read from the program's clock (platform/base/time/clock.h).
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/base/system/windef.h"
#include "platform/base/time/clock.h"

using LPSYSTEMTIME = SYSTEMTIME*;
using LPFILETIME = FILETIME*;

// FALSE (ERROR_INVALID_PARAMETER) for a FILETIME past 0x7FFFFFFFFFFFFFFF or a
// SYSTEMTIME outside 1601-30827 or with a field out of range; the day of the
// week is ignored on input and filled in on output.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
// Like Windows, these apply the local offset in effect now (daylight saving
// included), not the one in effect at the converted time.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

namespace pl {

constexpr ULONGLONG kUnixEpochAsFileTime = 116'444'736'000'000'000ULL;

inline ULONGLONG FileTimeToQuad(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME QuadToFileTime(ULONGLONG value) { return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)}; }

// Whole seconds since 1970 of a file time, a half second rounding up; 0
// for 1970 itself and anything earlier (a count with the top bit set too).
// 64 bits: times past 2038 keep their value.
int64_t FileTimeToUnixSeconds(const FILETIME& time);

// The current wall-clock time in seconds since 1970 (the clock's time_t).
std::time_t CurrentTime();

// localtime_r and mktime for the local time zone; false when out of range.
bool LocalTm(std::time_t time, std::tm& out);
bool UtcTm(std::time_t time, std::tm& out);
// Normalises the fields as mktime does; false when they cannot be represented.
bool TimeFromLocalTm(std::tm& fields, std::time_t& out);

}  // namespace pl
