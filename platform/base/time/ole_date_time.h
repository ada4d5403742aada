// The framework's COleDateTime: a DATE, days since 1899-12-30 with the time of
// day as the fraction (before that day the fraction still counts forward:
// -1.25 is 1899-12-29 06:00), valid from year 100 to 9999, plus a status.
#pragma once

#include <compare>
#include <ctime>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

using DATE = double;

constexpr int AFX_OLE_DATETIME_ERROR = -1;
constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001;
constexpr DWORD VAR_DATEVALUEONLY = 0x00000002;
constexpr LCID LANG_USER_DEFAULT = 0x0400;

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  // Local time now, to the second, from the program's clock.
  static COleDateTime GetCurrentTime();

  COleDateTime() = default;
  COleDateTime(DATE dtSrc) : m_dt(dtSrc) {  // implicit, as the framework's
    CheckRange();
  }
  // The time_t in local time.
  explicit COleDateTime(std::time_t timeSrc);
  COleDateTime(const SYSTEMTIME& systimeSrc);
  // The FILETIME as it stands: no conversion to local time.
  COleDateTime(const FILETIME& filetimeSrc);
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
  }

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  operator DATE() const { return m_dt; }

  // Fields rounded to the nearest second; AFX_OLE_DATETIME_ERROR unless
  // valid. Day of week: 1 = Sunday; day of year: 1 = January 1.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;
  int GetDayOfYear() const;
  bool GetAsSystemTime(SYSTEMTIME& sysTime) const;

  // 0 when the fields make a valid date (the status becomes valid), 1
  // otherwise (the status becomes invalid).
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

  // Reads dates and times as written in the US English locale: "3/14/1995",
  // "1995-03-14", "March 14, 1995", "14 Mar 1995", "Tuesday, March 14, 1995",
  // "12:41", "12:41:29 PM", "1995-03-14T12:41:29", and a date followed by a
  // time. A time alone lies on 1899-12-30; a month and day alone in the
  // current year; two-digit years 30-99 are 19xx, 00-29 20xx. On failure the
  // value becomes 0 and the status invalid.
  bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

  // US English variant form: "3/14/1995 12:41:29 PM", without the time at
  // midnight and without the date on 1899-12-30. "Invalid DateTime" unless
  // valid (empty when null).
  CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
  // The codes of platform/base/time/time_format.h.
  CString Format(LPCTSTR lpszFormat) const;

  friend bool operator==(const COleDateTime& a, const COleDateTime& b) {
    return a.m_status == b.m_status && a.m_dt == b.m_dt;
  }
  friend std::partial_ordering operator<=>(const COleDateTime& a, const COleDateTime& b) {
    return a.AsSortable() <=> b.AsSortable();
  }

  DATE m_dt = 0;
  DateTimeStatus m_status = valid;

 private:
  void CheckRange();
  // The DATE as a continuous day count (the fraction always counting forward).
  double AsSortable() const;
  bool Fields(std::tm& fields) const;
  int Field(int std::tm::*field, int offset) const;
};
