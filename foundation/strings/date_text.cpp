/*
 * Turns the text of a mail or HTTP date into seconds since 1970. A leading weekday is skipped, the
 * rest is compared with the masks of a layout table, and the first matching layout tells where to
 * read each field. The fields are then range-checked, converted to local seconds and shifted by
 * the zone offset. Reading at fixed positions relies on the mask having matched first, because the
 * readers do not check for the end of the text.
 */
#include "foundation/strings/date_text.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/base/strings/blank_chars.h"
#include "platform/base/time/civil_date.h"

namespace {

constexpr int kMaskLimit = 256;
constexpr std::int32_t kLatestSeconds = std::numeric_limits<std::int32_t>::max();

// Where each field stands in a layout; -1 for a field the layout lacks.
struct DateLayout {
  const char* mask;
  int day, dayDigits;
  int month;
  int year, yearDigits;
  int hour, hourDigits;
  int minute;
  int second;
  int zone;
};

// Tried in this order; the first match decides.
constexpr DateLayout kLayouts[] = {
    {"## @$$ #### ##:##:## *", 0, 2, 3, 7, 4, 12, 2, 15, 18, 21},  // 06 Nov 1994 08:49:37 GMT
    {"##-@$$-## ##:##:## *", 0, 2, 3, 7, 2, 10, 2, 13, 16, 19},    // 06-Nov-94 08:49:37 GMT
    {"@$$ ~# ##:##:## ####*", 4, 2, 0, 16, 4, 7, 2, 10, 13, -1},   // Nov  6 08:49:37 1994
    {"# @$$ #### ##:##:## *", 0, 1, 2, 6, 4, 11, 2, 14, 17, 20},   // 6 Nov 1994 08:49:37 GMT
    {"## @$$ ## ##:##:## *", 0, 2, 3, 7, 2, 10, 2, 13, 16, 19},    // 06 Nov 94 08:49:37 GMT
    {"# @$$ ## ##:##:## *", 0, 1, 2, 6, 2, 9, 2, 12, 15, 18},      // 6 Nov 94 08:49:37 GMT
    {"## @$$ ## ##:## *", 0, 2, 3, 7, 2, 10, 2, 13, -1, -1},       // 06 Nov 94 08:49 GMT
    {"# @$$ ## ##:## *", 0, 1, 2, 6, 2, 9, 2, 12, -1, -1},         // 6 Nov 94 08:49 GMT
    {"## @$$ ## #:##:## *", 0, 2, 3, 7, 2, 10, 1, 12, 15, 18},     // 06 Nov 94 8:49:37 GMT
    {"# @$$ ## #:##:## *", 0, 1, 2, 6, 2, 9, 1, 11, 14, 17},       // 6 Nov 94 8:49:37 GMT
    {" # @$$ #### ##:##:## *", 1, 1, 3, 7, 4, 12, 2, 15, 18, 21},  // " 7 Jan 2002 07:21:22 GMT"
};

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool MaskCharMatches(char mask, char c) {
  switch (mask) {
    case '#': return IsDigit(c);
    case '@': return c >= 'A' && c <= 'Z';
    case '$': return c >= 'a' && c <= 'z';
    case '&': return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    case '~': return c == ' ' || IsDigit(c);
    default: return mask == c;
  }
}

// The value of count characters at text; a space counts as 0 (the day of
// the asctime layout may begin with one).
int NumberAt(const char* text, int count) {
  int value = 0;
  // Both "06" and " 6" give 6, as the space adds 0 to the tens place.
  for (int i = 0; i < count; ++i) value = value * 10 + (text[i] == ' ' ? 0 : text[i] - '0');
  return value;
}

int MonthIndex(const char* name) {
  for (int i = 0; i < 12; ++i) {
    if (std::strncmp(name, kMonthNames[i], 3) == 0) return i;
  }
  // An unknown name such as "Nvm" passes the mask, which checks just the letter case; the -1 makes
  // AreValidDateFields refuse the date.
  return -1;
}

// "+hhmm" or "-hhmm" east of UTC; anything else (such as "GMT") is UTC.
int ZoneOffsetAt(const char* zone) {
  if (*zone != '+' && *zone != '-') return 0;
  // The loop stops at the first character that is not a digit, the closing NUL included, so a
  // short zone such as "+01" is not read past its end.
  for (int i = 1; i <= 4; ++i) {
    if (!IsDigit(zone[i])) return 0;
  }
  // "-0130" gives 1 * 3600 + 30 * 60 = 5400, returned as -5400.
  const int offset = NumberAt(zone + 1, 2) * 3600 + NumberAt(zone + 3, 2) * 60;
  return *zone == '-' ? -offset : offset;
}

bool AreValidDateFields(const DateFields& f) {
  // The month has to be checked before the last line passes it to DaysInMonth. That line then
  // refuses days such as 31 April or 29 February 1995.
  if (f.month < 0 || f.month > 11 || f.day < 1 || f.day > 31) return false;
  if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 61) return false;
  return static_cast<unsigned>(f.day) <= pl::DaysInMonth(1900 + f.year, static_cast<unsigned>(f.month) + 1);
}

bool FieldsFromLayout(const char* text, const DateLayout& layout, DateFields& f) {
  if (layout.yearDigits == 4) {
    // A four-digit year below 1900 is refused here: 1894 begins with 18. 1994 is stored as 94.
    if (NumberAt(text + layout.year, 2) < 19) return false;
    f.year = NumberAt(text + layout.year, 4) - 1900;
  } else {
    const int twoDigits = NumberAt(text + layout.year, 2);
    // Two-digit years fall in 1970 to 2069: 94 stays 94 (1994), while 69 becomes 169 (2069).
    f.year = twoDigits < 70 ? twoDigits + 100 : twoDigits;
  }
  f.month = MonthIndex(text + layout.month);
  f.day = NumberAt(text + layout.day, layout.dayDigits);
  f.hour = NumberAt(text + layout.hour, layout.hourDigits);
  f.minute = NumberAt(text + layout.minute, 2);
  f.second = layout.second < 0 ? 0 : NumberAt(text + layout.second, 2);
  f.zoneOffset = layout.zone < 0 ? 0 : ZoneOffsetAt(text + layout.zone);
  return AreValidDateFields(f);
}

}  // namespace

bool DateMaskMatches(const char* text, const char* mask) {
  for (int i = 0; i < kMaskLimit; ++i) {
    // The star is tested before the end of the text, so it also matches an empty rest.
    if (mask[i] == '*') return true;
    if (mask[i] == '\0') return text[i] == '\0';
    if (text[i] == '\0' || !MaskCharMatches(mask[i], text[i])) return false;
  }
  return false;
}

bool FieldsToSeconds(const DateFields& fields, std::int32_t& seconds) {
  if (fields.year < 70 || !AreValidDateFields(fields)) return false;
  // The whole of 2038 is clamped, although 32-bit seconds last until 19 January of that year.
  // Years up to 2037 therefore fit the cast below.
  if (fields.year >= 138) {
    seconds = kLatestSeconds;
    return true;
  }
  const std::int64_t days =
      pl::DaysFromCivil(1900 + fields.year, static_cast<unsigned>(fields.month) + 1, static_cast<unsigned>(fields.day));
  // The day count is 64-bit, so the product cannot overflow an int. For 6 Nov 1994 08:49:37 it is
  // 9075 * 86400 + 31777 = 784111777.
  seconds = static_cast<std::int32_t>(days * 86400 + fields.hour * 3600 + fields.minute * 60 + fields.second);
  return true;
}

bool FieldsToUTCSeconds(const DateFields& fields, std::int32_t& seconds) {
  std::int32_t local = 0;
  if (!FieldsToSeconds(fields, local)) return false;
  // East of UTC the clock is ahead, so the offset is subtracted: 00:30 on 1 Jan 1970 at +0100 is
  // 1800 - 3600 = -1800 and is refused. The 64-bit type leaves room for the sum west of UTC.
  const std::int64_t utc = std::int64_t{local} - fields.zoneOffset;
  if (utc < 0) return false;
  // A date near the end of the range west of UTC would pass it.
  seconds = utc > kLatestSeconds ? kLatestSeconds : static_cast<std::int32_t>(utc);
  return true;
}

std::int32_t ParseDateText(const char* text) {
  if (!text) return 0;
  // A text that does not start with a digit loses its first word, whatever that is: "Sun, 06 Nov
  // ..." continues at "06".
  if (!IsDigit(*text)) {
    while (IsAsciiSpace(*text)) ++text;
    if (*text == '\0') return 0;
    const char* space = std::strchr(text, ' ');
    if (!space) return 0;
    // Just one space is skipped. "Mon,  7 Jan ..." thus continues with a space before the 7, which
    // the last layout expects.
    text = space + 1;
  }
  for (const DateLayout& layout : kLayouts) {
    if (!DateMaskMatches(text, layout.mask)) continue;
    DateFields fields;
    std::int32_t seconds = 0;
    // Once a mask has matched, bad fields end the search with 0; later layouts are not tried.
    if (!FieldsFromLayout(text, layout, fields) || !FieldsToUTCSeconds(fields, seconds)) return 0;
    return seconds;
  }
  return 0;
}
