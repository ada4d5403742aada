/*
 * Keeps a date as a signed count of days with the time as a fraction, and converts it to and from
 * fields and text. MakeDate is the gate for values built from fields, including parsed text, while
 * CheckRange judges a raw DATE. Reading goes through the member Fields, which first makes the
 * count continuous and then splits it into whole days and seconds. The status must be kept in step
 * with the value, since the readers refuse to work unless it is valid.
 */
#include "platform/base/time/ole_date_time.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/time/civil_date.h"
#include "platform/base/time/time_format.h"
#include "platform/base/time/wintime.h"

namespace {

// Subtracting this turns a DaysFromCivil count into DATE days, and adding it goes back.
constexpr std::int64_t kDayZero = pl::DaysFromCivil(1899, 12, 30);
// Limits for the whole-day part; a time of day on the first or last day is still in range.
constexpr double kFirstDay = static_cast<double>(pl::DaysFromCivil(100, 1, 1) - kDayZero);
constexpr double kLastDay = static_cast<double>(pl::DaysFromCivil(9999, 12, 31) - kDayZero);
constexpr const char16_t* kInvalidText = u"Invalid DateTime";

struct Fields {
  int year, month, day, hour, minute, second;
};

// Writes out only on success, so a caller's old value survives a refusal.
bool MakeDate(const Fields& f, DATE& out) {
  // The month is checked before DaysInMonth is asked about it, and the evaluation order guarantees
  // that.
  if (f.year < 100 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
      f.day > static_cast<int>(pl::DaysInMonth(f.year, static_cast<unsigned>(f.month))) || f.hour < 0 || f.hour > 23 ||
      f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59) {
    return false;
  }
  const auto days = static_cast<double>(
      pl::DaysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)) - kDayZero);
  const double time = (f.hour * 3600 + f.minute * 60 + f.second) / 86400.0;
  // Before day zero the time is subtracted so that the fraction still counts forward. For
  // 1899-12-29 06:00, days is -1 and time 0.25, giving -1.25; adding would give -0.75, which reads
  // back as day zero at 18:00.
  out = days >= 0 ? days + time : days - time;
  return true;
}

// --- parsing ---------------------------------------------------------------

struct Token {
  enum Kind { number, word, colon };
  explicit Token(Kind k) : kind(k) {}

  Kind kind;
  int value = 0;
  // The width as written, leading zeros included. It tells a two-digit year from a longer one, so
  // "0099" is the year 99 and not 1999.
  int digits = 0;
  std::u16string text;  // lower case
};

// Date separators are dropped, so "3/14/1995" and "3-14-1995" give the same tokens. Colons are
// kept because they mark a time. Other characters fail the whole text.
std::optional<std::vector<Token>> Tokenize(std::u16string_view text) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < text.size();) {
    const char16_t ch = text[i];
    if (ch >= u'0' && ch <= u'9') {
      Token token(Token::number);
      for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // At most five digits keeps the value below 100,000, so the sum cannot overflow.
        if (++token.digits > 5) return std::nullopt;
        token.value = token.value * 10 + (text[i] - u'0');
      }
      tokens.push_back(token);
    } else if ((ch | 0x20) >= u'a' && (ch | 0x20) <= u'z') {
      Token token(Token::word);
      for (; i < text.size() && (text[i] | 0x20) >= u'a' && (text[i] | 0x20) <= u'z'; ++i) {
        // Setting bit 0x20 lowers an ASCII capital, which lets the name tables be lower case.
        token.text.push_back(static_cast<char16_t>(text[i] | 0x20));
      }
      tokens.push_back(token);
    } else if (ch == u':') {
      tokens.emplace_back(Token::colon);
      ++i;
    } else if (ch == u'/' || ch == u'-' || ch == u'.' || ch == u',' || ch == u' ' || ch == u'\t') {
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

constexpr const char16_t* kMonths[] = {u"january", u"february", u"march",     u"april",   u"may",      u"june",
                                       u"july",    u"august",   u"september", u"october", u"november", u"december"};
constexpr const char16_t* kDays[] = {u"sunday",   u"monday", u"tuesday", u"wednesday",
                                     u"thursday", u"friday", u"saturday"};

// A full name or its first three letters (and "sept").
bool NameMatches(std::u16string_view word, std::u16string_view name) {
  return word == name || (word.size() == 3 && name.substr(0, 3) == word) || (word == u"sept" && name == u"september");
}

int MonthFromName(std::u16string_view word) {
  for (int i = 0; i < 12; ++i) {
    if (NameMatches(word, kMonths[i])) return i + 1;
  }
  // Zero means no match, and Parse uses the result directly as a condition.
  return 0;
}

bool IsDayName(std::u16string_view word) {
  for (const char16_t* day : kDays) {
    if (NameMatches(word, day)) return true;
  }
  return false;
}

// With one or two digits, 29 becomes 2029 and 30 becomes 1930. Three or more digits stand as
// written.
int FullYear(const Token& token) {
  if (token.digits > 2) return token.value;
  return token.value < 30 ? 2000 + token.value : 1900 + token.value;
}

// Works in two passes: the loop sorts tokens into date numbers, a month name, a time and AM or PM,
// then the count of date numbers decides what each one means. Ranges are left to MakeDate at the
// end, apart from the 12-hour check.
bool Parse(std::u16string_view text, DWORD dwFlags, DATE& out) {
  const auto tokens = Tokenize(text);
  if (!tokens) return false;
  std::vector<Token> dateNumbers;
  int month = 0;
  std::optional<int> hour;
  int minute = 0;
  int second = 0;
  int meridiem = 0;  // 1 AM, 2 PM
  for (size_t i = 0; i < tokens->size(); ++i) {
    const Token& token = (*tokens)[i];
    const auto at = [&](size_t j, Token::Kind kind) { return j < tokens->size() && (*tokens)[j].kind == kind; };
    if (token.kind == Token::number && at(i + 1, Token::colon)) {
      // A second time in the same text is refused, and a colon must be followed by a number.
      if (hour || !at(i + 2, Token::number)) return false;
      hour = token.value;
      minute = (*tokens)[i + 2].value;
      i += 2;
      if (at(i + 1, Token::colon)) {
        if (!at(i + 2, Token::number)) return false;
        second = (*tokens)[i + 2].value;
        i += 2;
      }
    } else if (token.kind == Token::number) {
      // "12 PM": an hour with a meridiem and no minutes.
      if (at(i + 1, Token::word) && ((*tokens)[i + 1].text == u"am" || (*tokens)[i + 1].text == u"pm")) {
        if (hour) return false;
        // The word itself is not skipped here; the next round reads it and sets meridiem.
        hour = token.value;
      } else {
        if (dateNumbers.size() == 3) return false;
        dateNumbers.push_back(token);
      }
    } else if (token.kind == Token::word) {
      if (token.text == u"am" || token.text == u"pm") {
        // AM or PM counts only after an hour and only once, which also makes the later use of
        // *hour valid.
        if (!hour || meridiem != 0) return false;
        meridiem = token.text == u"am" ? 1 : 2;
      } else if (const int named = MonthFromName(token.text)) {
        if (month != 0) return false;
        month = named;
      } else if (!IsDayName(token.text) && token.text != u"t") {
        // Weekday names and the "t" between an ISO date and time pass without effect. The weekday
        // is not compared with the date.
        return false;
      }
    } else {
      // A colon that does not follow a number ends up here.
      return false;
    }
  }
  if (meridiem != 0) {
    // The remainder by 12 handles the odd case of twelve: 12 AM becomes 0, 12 PM becomes 12 and 3
    // PM becomes 15.
    if (*hour < 1 || *hour > 12) return false;
    *hour = *hour % 12 + (meridiem == 2 ? 12 : 0);
  }

  // Starts on day zero at midnight, so text with just a time keeps that date.
  Fields fields{1899, 12, 30, 0, 0, 0};
  const bool hasDate = month != 0 || !dateNumbers.empty();
  if (!hasDate && !hour) return false;
  if (hasDate) {
    std::tm now;
    // Reads the program's clock, so a virtual clock also decides the year of a date written
    // without one. If that time cannot be broken down, 2000 is used.
    const int currentYear = pl::LocalTm(pl::CurrentTime(), now) ? now.tm_year + 1900 : 2000;
    if (month != 0) {
      fields.month = month;
      if (dateNumbers.size() == 2) {
        // With a month name, a number is the year if it has over two digits or exceeds 31. "March
        // 14, 95" therefore gives day 14 and year 1995, and "1995 March 14" gives the same date.
        const bool firstIsYear = dateNumbers[0].digits > 2 || dateNumbers[0].value > 31;
        fields.year = FullYear(dateNumbers[firstIsYear ? 0 : 1]);
        fields.day = dateNumbers[firstIsYear ? 1 : 0].value;
      } else if (dateNumbers.size() == 1) {
        // A lone number beside a month name may be either: "March 1995" is the first of that
        // month, "March 14" lies in the current year.
        const bool isYear = dateNumbers[0].digits > 2 || dateNumbers[0].value > 31;
        fields.year = isYear ? FullYear(dateNumbers[0]) : currentYear;
        fields.day = isYear ? 1 : dateNumbers[0].value;
      } else {
        return false;
      }
    } else if (dateNumbers.size() == 3) {
      // Here width alone decides. "1995-03-14" starts with the year, but "95-03-14" is read as
      // month 95 and then refused by MakeDate.
      const bool yearFirst = dateNumbers[0].digits > 2;
      fields.year = FullYear(dateNumbers[yearFirst ? 0 : 2]);
      fields.month = dateNumbers[yearFirst ? 1 : 0].value;
      fields.day = dateNumbers[yearFirst ? 2 : 1].value;
    } else if (dateNumbers.size() == 2) {
      fields.year = currentYear;
      fields.month = dateNumbers[0].value;
      fields.day = dateNumbers[1].value;
    } else {
      // One number without a month name, such as "1995", is not a date.
      return false;
    }
  }
  if (hour) {
    fields.hour = *hour;
    fields.minute = minute;
    fields.second = second;
  }
  if ((dwFlags & VAR_DATEVALUEONLY) != 0) fields.hour = fields.minute = fields.second = 0;
  if ((dwFlags & VAR_TIMEVALUEONLY) != 0) {
    // Asking for the time alone fails when the text has none, rather than giving midnight.
    if (!hour) return false;
    fields.year = 1899;
    fields.month = 12;
    fields.day = 30;
  }
  return MakeDate(fields, out);
}

}  // namespace

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(pl::CurrentTime()); }

COleDateTime::COleDateTime(std::time_t timeSrc) {
  std::tm local;
  if (!pl::LocalTm(timeSrc, local)) {
    m_status = invalid;
    return;
  }
  // std::tm allows a leap second of 60, but MakeDate stops at 59, so the value is capped.
  SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
              std::min(local.tm_sec, 59));
}

COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc) {
  SetDateTime(systimeSrc.wYear, systimeSrc.wMonth, systimeSrc.wDay, systimeSrc.wHour, systimeSrc.wMinute,
              systimeSrc.wSecond);
}

COleDateTime::COleDateTime(const FILETIME& filetimeSrc) {
  SYSTEMTIME st;
  if (FileTimeToSystemTime(&filetimeSrc, &st)) {
    *this = COleDateTime(st);
  } else {
    m_status = invalid;
  }
}

void COleDateTime::CheckRange() {
  // Truncation toward zero isolates the day on both sides of day zero. The value for 06:00 on the
  // first day is kFirstDay - 0.25, and it still passes.
  m_status = std::isfinite(m_dt) && std::trunc(m_dt) >= kFirstDay && std::trunc(m_dt) <= kLastDay ? valid : invalid;
}

double COleDateTime::AsSortable() const {
  // For -1.25 the day is -1 and the fraction 0.25, giving -0.75. Comparing raw values would put
  // -1.75, 18:00 on that day, before -1.25, 06:00.
  const double datePart = std::trunc(m_dt);
  return datePart + std::fabs(m_dt - datePart);
}

bool COleDateTime::Fields(std::tm& fields) const {
  if (m_status != valid) return false;
  // Rounding the total rather than the seconds field lets 23:59:59.7 carry cleanly into the next
  // day.
  const auto seconds = static_cast<std::int64_t>(std::llround(AsSortable() * 86400.0));
  // Division rounds toward zero, so negative totals are shifted to get the floor. For -64,800
  // seconds, -151,199 / 86,400 gives day -1, and 21,600 seconds remain: 06:00.
  const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
  const auto secondOfDay = static_cast<int>(seconds - days * 86400);
  const pl::CivilDate date = pl::CivilFromDays(days + kDayZero);
  // Clearing the structure also leaves tm_zone null, so the time zone codes in FormatTm print
  // nothing.
  fields = std::tm{};
  fields.tm_year = static_cast<int>(date.year) - 1900;
  fields.tm_mon = static_cast<int>(date.month) - 1;
  fields.tm_mday = static_cast<int>(date.day);
  fields.tm_hour = secondOfDay / 3600;
  fields.tm_min = secondOfDay / 60 % 60;
  fields.tm_sec = secondOfDay % 60;
  fields.tm_wday = static_cast<int>(pl::WeekdayFromDays(days + kDayZero));
  fields.tm_yday = static_cast<int>(days + kDayZero - pl::DaysFromCivil(date.year, 1, 1));
  fields.tm_isdst = -1;
  return true;
}

int COleDateTime::Field(int std::tm::*field, int offset) const {
  std::tm fields;
  // The error value is returned without the offset, and it also stands for a null status.
  return Fields(fields) ? fields.*field + offset : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetYear() const { return Field(&std::tm::tm_year, 1900); }
int COleDateTime::GetMonth() const { return Field(&std::tm::tm_mon, 1); }
int COleDateTime::GetDay() const { return Field(&std::tm::tm_mday, 0); }
int COleDateTime::GetHour() const { return Field(&std::tm::tm_hour, 0); }
int COleDateTime::GetMinute() const { return Field(&std::tm::tm_min, 0); }
int COleDateTime::GetSecond() const { return Field(&std::tm::tm_sec, 0); }
int COleDateTime::GetDayOfWeek() const { return Field(&std::tm::tm_wday, 1); }
int COleDateTime::GetDayOfYear() const { return Field(&std::tm::tm_yday, 1); }

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& sysTime) const {
  std::tm fields;
  if (!Fields(fields)) return false;
  sysTime.wYear = static_cast<WORD>(fields.tm_year + 1900);
  sysTime.wMonth = static_cast<WORD>(fields.tm_mon + 1);
  sysTime.wDayOfWeek = static_cast<WORD>(fields.tm_wday);
  sysTime.wDay = static_cast<WORD>(fields.tm_mday);
  sysTime.wHour = static_cast<WORD>(fields.tm_hour);
  sysTime.wMinute = static_cast<WORD>(fields.tm_min);
  sysTime.wSecond = static_cast<WORD>(fields.tm_sec);
  sysTime.wMilliseconds = 0;
  return true;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  // On failure m_dt keeps its former value and just the status changes, whereas ParseDateTime
  // resets both.
  m_status = MakeDate({nYear, nMonth, nDay, nHour, nMin, nSec}, m_dt) ? valid : invalid;
  return m_status == valid ? 0 : 1;
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID) {
  if (lpszDate != nullptr && Parse(lpszDate, dwFlags, m_dt)) {
    m_status = valid;
    return true;
  }
  m_dt = 0;
  m_status = invalid;
  return false;
}

CString COleDateTime::Format(DWORD dwFlags, LCID) const {
  // Must come before Fields, which fails for null and invalid alike and could not tell them apart.
  if (m_status == null) return CString();
  std::tm fields;
  if (!Fields(fields)) return CString(kInvalidText);
  const bool onDayZero = fields.tm_year == -1 && fields.tm_mon == 11 && fields.tm_mday == 30;
  const bool atMidnight = fields.tm_hour == 0 && fields.tm_min == 0 && fields.tm_sec == 0;
  bool showDate = (dwFlags & VAR_TIMEVALUEONLY) == 0;
  bool showTime = (dwFlags & VAR_DATEVALUEONLY) == 0;
  // Parts are left out automatically when neither flag is set. Day zero is tested first, so the
  // value 0 prints as "12:00:00 AM" and not as empty text.
  if (showDate && showTime) {
    if (onDayZero) {
      showDate = false;
    } else if (atMidnight) {
      showTime = false;
    }
  }
  CString text;
  if (showDate) text.Format(u"%d/%d/%d", fields.tm_mon + 1, fields.tm_mday, fields.tm_year + 1900);
  if (showTime) {
    if (showDate) text += u' ';
    // Hours 0 and 12 both show as 12; 15 shows as 3.
    const int hour12 = fields.tm_hour % 12 == 0 ? 12 : fields.tm_hour % 12;
    text.AppendFormat(u"%d:%02d:%02d %s", hour12, fields.tm_min, fields.tm_sec, fields.tm_hour < 12 ? u"AM" : u"PM");
  }
  return text;
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const {
  if (m_status == null) return CString();
  std::tm fields;
  if (!Fields(fields)) return CString(kInvalidText);
  return CString(pl::FormatTm(fields, lpszFormat != nullptr ? lpszFormat : u""));
}
