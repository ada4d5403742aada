// The framework's CTime (seconds since 1970, shown in local time) and
// CTimeSpan (seconds).
#pragma once

#include <compare>
#include <ctime>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(LONGLONG time) : m_timeSpan(time) {}  // implicit, as the framework's
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
      : m_timeSpan(((static_cast<LONGLONG>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

  LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  LONGLONG GetTimeSpan() const { return m_timeSpan; }

  CTimeSpan operator+(CTimeSpan span) const { return m_timeSpan + span.m_timeSpan; }
  CTimeSpan operator-(CTimeSpan span) const { return m_timeSpan - span.m_timeSpan; }
  CTimeSpan& operator+=(CTimeSpan span) {
    m_timeSpan += span.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan span) {
    m_timeSpan -= span.m_timeSpan;
    return *this;
  }
  friend bool operator==(CTimeSpan a, CTimeSpan b) = default;
  friend auto operator<=>(CTimeSpan a, CTimeSpan b) = default;

  // %D total days, %H hours, %M minutes, %S seconds (two digits each), %%.
  CString Format(LPCTSTR pFormat) const;

 private:
  LONGLONG m_timeSpan = 0;
};

class CTime {
 public:
  // From the program's clock (platform/base/time/clock.h).
  static CTime GetCurrentTime();

  CTime() = default;
  CTime(std::time_t time) : m_time(time) {}  // implicit, as the framework's
  // Local time; nDST -1 lets the time zone decide. Fields are normalised
  // (February 30 is March 2); a year outside 1900-3000 or a field outside its
  // range throws CInvalidArgException.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  // A local SYSTEMTIME; years before 1900 give time 0.
  CTime(const SYSTEMTIME& st, int nDST = -1);
  // A UTC FILETIME, converted with the current local offset.
  CTime(const FILETIME& ft, int nDST = -1);

  std::time_t GetTime() const { return m_time; }
  // Null when the time cannot be broken down.
  std::tm* GetGmtTm(std::tm* ptm) const;
  std::tm* GetLocalTm(std::tm* ptm) const;
  bool GetAsSystemTime(SYSTEMTIME& st) const;

  // Local time; 0 when the time cannot be broken down. Day of week: 1 = Sunday.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;

  // Local or UTC time through the codes of platform/base/time/time_format.h.
  CString Format(LPCTSTR pFormat) const;
  CString FormatGmt(LPCTSTR pFormat) const;

  CTimeSpan operator-(CTime time) const { return m_time - time.m_time; }
  CTime operator-(CTimeSpan span) const { return m_time - span.GetTimeSpan(); }
  CTime operator+(CTimeSpan span) const { return m_time + span.GetTimeSpan(); }
  CTime& operator+=(CTimeSpan span) {
    m_time += span.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan span) {
    m_time -= span.GetTimeSpan();
    return *this;
  }
  friend bool operator==(CTime a, CTime b) = default;
  friend auto operator<=>(CTime a, CTime b) = default;

 private:
  int LocalField(int std::tm::*field, int offset) const;

  std::time_t m_time = 0;
};
