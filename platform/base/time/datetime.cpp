/*
 * Converts between a count of seconds since 1970 and calendar fields, and renders times and spans
 * as text. The SYSTEMTIME and FILETIME constructors lead down to the field constructor, which
 * checks ranges and asks pl::TimeFromLocalTm for the count. Reading goes the other way, breaking
 * the count down afresh on every call. A failure while building throws; a failure while reading
 * gives null, false, 0 or empty text.
 */
#include "platform/base/time/datetime.h"

#include "platform/base/objects/afxexcept.h"
#include "platform/base/time/time_format.h"
#include "platform/base/time/wintime.h"

CString CTimeSpan::Format(LPCTSTR pFormat) const {
  std::u16string out;
  for (const char16_t* p = pFormat; p != nullptr && *p != 0; ++p) {
    // A percent sign at the very end has no code after it and is copied as text.
    if (*p != u'%' || p[1] == 0) {
      out.push_back(*p);
      continue;
    }
    CString field;
    switch (*++p) {
      // A span of 93,784 seconds gives 1, 02, 03 and 04 for the four codes. The getters truncate
      // toward zero, so in a negative span the parts carry the sign: -90 seconds is -1 minute and
      // -30 seconds.
      case u'D': field.Format(u"%I64d", GetDays()); break;
      case u'H': field.Format(u"%02ld", GetHours()); break;
      case u'M': field.Format(u"%02ld", GetMinutes()); break;
      case u'S': field.Format(u"%02ld", GetSeconds()); break;
      case u'%': field = u"%"; break;
      default:
        field = u"%";
        field += *p;
        break;
    }
    out += field.View();
  }
  return CString(std::move(out));
}

CTime CTime::GetCurrentTime() { return CTime(pl::CurrentTime()); }

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  // The day is checked against 31 whatever the month, which leaves February 30 for the conversion
  // to normalise.
  if (nYear < 1900 || nYear > 3000 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 ||
      nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59) {
    AfxThrowInvalidArgException();
  }
  std::tm fields{};
  fields.tm_year = nYear - 1900;
  fields.tm_mon = nMonth - 1;
  fields.tm_mday = nDay;
  fields.tm_hour = nHour;
  fields.tm_min = nMin;
  fields.tm_sec = nSec;
  fields.tm_isdst = nDST;
  if (!pl::TimeFromLocalTm(fields, m_time)) AfxThrowInvalidArgException();
}

CTime::CTime(const SYSTEMTIME& st, int nDST) {
  // For an earlier year m_time keeps its initial 0. Milliseconds are dropped, and other fields out
  // of range still throw.
  if (st.wYear >= 1900) *this = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST);
}

CTime::CTime(const FILETIME& ft, int nDST) {
  FILETIME local;
  SYSTEMTIME st;
  // The field constructor expects local time, so the UTC value is shifted to local first.
  if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st)) AfxThrowInvalidArgException();
  *this = CTime(st, nDST);
}

std::tm* CTime::GetGmtTm(std::tm* ptm) const { return ptm != nullptr && pl::UtcTm(m_time, *ptm) ? ptm : nullptr; }

std::tm* CTime::GetLocalTm(std::tm* ptm) const { return ptm != nullptr && pl::LocalTm(m_time, *ptm) ? ptm : nullptr; }

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  std::tm local;
  // SYSTEMTIME years start at 1601. On failure st is left untouched.
  if (!pl::LocalTm(m_time, local) || local.tm_year + 1900 < 1601) return false;
  st.wYear = static_cast<WORD>(local.tm_year + 1900);
  st.wMonth = static_cast<WORD>(local.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  st.wDay = static_cast<WORD>(local.tm_mday);
  st.wHour = static_cast<WORD>(local.tm_hour);
  st.wMinute = static_cast<WORD>(local.tm_min);
  st.wSecond = static_cast<WORD>(local.tm_sec);
  st.wMilliseconds = 0;
  return true;
}

// The offset turns the zero-based or 1900-based fields of std::tm into calendar values: tm_mon 2
// with offset 1 is March, 3. A failed breakdown gives plain 0, without the offset.
int CTime::LocalField(int std::tm::*field, int offset) const {
  std::tm local;
  return pl::LocalTm(m_time, local) ? local.*field + offset : 0;
}

int CTime::GetYear() const { return LocalField(&std::tm::tm_year, 1900); }
int CTime::GetMonth() const { return LocalField(&std::tm::tm_mon, 1); }
int CTime::GetDay() const { return LocalField(&std::tm::tm_mday, 0); }
int CTime::GetHour() const { return LocalField(&std::tm::tm_hour, 0); }
int CTime::GetMinute() const { return LocalField(&std::tm::tm_min, 0); }
int CTime::GetSecond() const { return LocalField(&std::tm::tm_sec, 0); }
int CTime::GetDayOfWeek() const { return LocalField(&std::tm::tm_wday, 1); }

CString CTime::Format(LPCTSTR pFormat) const {
  std::tm local;
  if (pFormat == nullptr || !pl::LocalTm(m_time, local)) return CString();
  return CString(pl::FormatTm(local, pFormat));
}

CString CTime::FormatGmt(LPCTSTR pFormat) const {
  std::tm utc;
  if (pFormat == nullptr || !pl::UtcTm(m_time, utc)) return CString();
  return CString(pl::FormatTm(utc, pFormat));
}
