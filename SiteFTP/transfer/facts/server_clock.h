// Time helpers of the transfer code and the server clock: listing fields to
// file times, the server's clock offset measured once per connection, and
// the comparison of a local file's time with the server copy's. FTP sites
// (not SFTP) list to the minute and give only the date for earlier years;
// other sites keep whole times. Times are seconds since 1970, universal.
#pragma once

#include <cstdint>

#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "platform/base/system/windef.h"

class CSiteInfo;

// Fields in local time; a time that cannot be broken down answers 0 for
// the date fields and -1 for the others.
int YearOf(int64_t time);
int MonthOf(int64_t time);
int DayOf(int64_t time);
int HourOf(int64_t time);
int MinuteOf(int64_t time);
int SecondOf(int64_t time);
// The same local minute at second 0; a time that cannot be broken down
// stays as it is.
int64_t TruncateToMinute(int64_t time);
// The entry's local fields as a universal file time; false when they do
// not convert.
bool ListingEntryToFileTime(const ListingEntry& entry, FILETIME* fileTimeOut, bool ignoreSeconds);
int64_t FileTimeAsSeconds(const FILETIME& time);
FILETIME SecondsAsFileTime(int64_t seconds);

// Server time minus local time, two minutes wider, into the site's
// settings; true when measured. A probe folder is made and listed in the
// server folder, and removed again in either letter case.
bool MeasureServerClockOffset(CSiteInfo* site);
// 1 the server copy is newer, 0 the same, -1 older (or on an FTP site
// without a server time). Within the measured offset, a local time with
// seconds counts as newer.
int CompareFileTimes(int64_t localTime, int64_t serverTime, const CSiteInfo* site);
bool IsMinuteListingSite(const CSiteInfo& site);
