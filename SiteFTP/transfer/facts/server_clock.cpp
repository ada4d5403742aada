/*
 * Converts between listing fields, file times and seconds, and uses these to judge whether a local
 * file or its server copy is newer. MeasureServerClockOffset stores in the site's settings how far
 * the server's clock differs, and CompareFileTimes later reads that offset as its margin of doubt.
 * Both cut times to the minute on sites whose listings carry no seconds, so that like is compared
 * with like.
 */
#include "SiteFTP/transfer/facts/server_clock.h"

#include <cstdlib>
#include <ctime>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "platform/base/time/wintime.h"

namespace {

constexpr char16_t kProbeName[] = u"XYIZNWSK";
constexpr char16_t kProbeNameLower[] = u"xyiznwsk";
// The offset is widened by this much, away from zero.
constexpr int64_t kOffsetMargin = 120;
// File times count ticks of 100 nanoseconds from 1601; this is their count at the start of 1970.
constexpr int64_t kUnixEpochTicks = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

bool LocalParts(int64_t time, std::tm& parts) {
  const std::time_t instant = static_cast<std::time_t>(time);
  return localtime_r(&instant, &parts) != nullptr;
}

int64_t FromLocalParts(std::tm parts) {
  // With -1 mktime works out itself whether daylight saving applies; a fixed value could move the
  // result by an hour.
  parts.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&parts));
}

int LocalField(int64_t time, int std::tm::*field, int offset, int fallback) {
  std::tm parts{};
  // The offset turns the C library's counting into the usual one: tm_year 124 plus 1900 is 2024,
  // tm_mon 0 plus 1 is January.
  return LocalParts(time, parts) ? parts.*field + offset : fallback;
}

}  // namespace

int YearOf(int64_t time) { return LocalField(time, &std::tm::tm_year, 1900, 0); }
int MonthOf(int64_t time) { return LocalField(time, &std::tm::tm_mon, 1, 0); }
int DayOf(int64_t time) { return LocalField(time, &std::tm::tm_mday, 0, 0); }
int HourOf(int64_t time) { return LocalField(time, &std::tm::tm_hour, 0, -1); }
int MinuteOf(int64_t time) { return LocalField(time, &std::tm::tm_min, 0, -1); }
int SecondOf(int64_t time) { return LocalField(time, &std::tm::tm_sec, 0, -1); }

int64_t TruncateToMinute(int64_t time) {
  std::tm parts{};
  if (!LocalParts(time, parts)) return time;
  parts.tm_sec = 0;
  return FromLocalParts(parts);
}

bool ListingEntryToFileTime(const ListingEntry& entry, FILETIME* fileTimeOut, bool ignoreSeconds) {
  if (!fileTimeOut) return false;
  SYSTEMTIME parts{};
  parts.wYear = static_cast<WORD>(entry.year);
  parts.wMonth = static_cast<WORD>(entry.month);
  parts.wDay = static_cast<WORD>(entry.day);
  parts.wHour = static_cast<WORD>(entry.hour);
  parts.wMinute = static_cast<WORD>(entry.minute);
  parts.wSecond = static_cast<WORD>(ignoreSeconds ? 0 : entry.second);
  FILETIME local{};
  return SystemTimeToFileTime(&parts, &local) && LocalFileTimeToFileTime(&local, fileTimeOut);
}

int64_t FileTimeAsSeconds(const FILETIME& time) {
  // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32.
  const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (ticks - kUnixEpochTicks) / kTicksPerSecond;
}

FILETIME SecondsAsFileTime(int64_t seconds) {
  const uint64_t ticks = static_cast<uint64_t>(seconds * kTicksPerSecond + kUnixEpochTicks);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

bool IsMinuteListingSite(const CSiteInfo& site) {
  return site.m_RemoteAccess.m_AccessType == kAccessFTP && !site.m_RemoteAccess.m_UseSFTP;
}

bool MeasureServerClockOffset(CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return false;
  CRemoteAccess& access = site->m_RemoteAccess;
  // Cleared first, so each early return leaves the site marked as unmeasured; the old offset
  // itself stays.
  access.m_ClockOffsetMeasured = false;
  const CString root = RemoteRootOf(*site);
  const CString probe = root + kProbeName;
  const CString lowerProbe = root + kProbeNameLower;
  // A probe an earlier run left behind goes first.
  if (agent->MakeFolder(probe, site) != 0) {
    // A failed creation is taken as a leftover in either spelling. If neither can be removed, or
    // the second try fails, nothing is measured.
    if (agent->RemoveFolder(probe, site) != 0 && agent->RemoveFolder(lowerProbe, site) != 0) return false;
    if (agent->MakeFolder(probe, site) != 0) return false;
  }
  const bool minutes = IsMinuteListingSite(*site);
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  if (minutes) now = TruncateToMinute(now);
  int64_t size = 0;
  FILETIME listed{};
  // The listing is refreshed because one kept from before would lack the new probe.
  const int found = GetRemoteFileInfo(root, CString(kProbeName), &size, &listed, nullptr, true, site);
  // Removal comes before the result is checked, so a failed look-up does not skip it.
  if (agent->RemoveFolder(probe, site) != 0) agent->RemoveFolder(lowerProbe, site);
  if (found != 0 || (listed.dwLowDateTime == 0xFFFFFFFF && listed.dwHighDateTime == 0xFFFFFFFF)) return false;
  int64_t serverTime = FileTimeAsSeconds(listed);
  if (minutes) serverTime = TruncateToMinute(serverTime);
  const int64_t offset = serverTime - now;
  // A server 5 seconds ahead gives 125, one 3 seconds behind gives -123, and equal clocks give
  // 120.
  access.m_ClockOffset = offset >= 0 ? offset + kOffsetMargin : offset - kOffsetMargin;
  access.m_ClockOffsetMeasured = true;
  return true;
}

int CompareFileTimes(int64_t localTime, int64_t serverTime, const CSiteInfo* site) {
  if (!site) return 0;
  // Read from the untouched time, because the cut to the minute below would erase the seconds.
  const bool localHasSeconds = SecondOf(localTime) != 0;
  int64_t local = localTime;
  if (IsMinuteListingSite(*site)) {
    std::tm server{};
    if (!LocalParts(serverTime, server)) return -1;
    std::tm parts{};
    const int currentYear = LocalParts(static_cast<int64_t>(std::time(nullptr)), parts) ? parts.tm_year : 0;
    // An earlier year's file is listed by its date alone.
    if (server.tm_hour == 0 && server.tm_min == 0 && server.tm_year < currentYear && LocalParts(local, parts)) {
      parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
      local = FromLocalParts(parts);
    } else {
      local = TruncateToMinute(local);
    }
  }
  if (serverTime == local) return 0;
  const int64_t diff = serverTime - local;
  const int64_t offset = site->m_RemoteAccess.m_ClockOffset;
  // A difference in the offset's direction and no larger may come from the clocks alone, so the
  // local seconds decide. With offset 180 and a server time 100 later, a local time ending in :42
  // gives -1 and one ending in :00 gives 1. With offset 0 this branch is never taken, as equal
  // times have already returned.
  if (((diff > 0 && offset >= 0) || (diff < 0 && offset <= 0)) && std::llabs(diff) <= std::llabs(offset))
    return localHasSeconds ? -1 : 1;
  // Outside that window the local time is moved onto the server's clock first: with offset 180, a
  // server time 200 later still lies 20 beyond it and is newer.
  const int64_t shifted = local + offset;
  return serverTime > shifted ? 1 : serverTime == shifted ? 0 : -1;
}
