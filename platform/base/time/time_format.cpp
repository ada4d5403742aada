/*
 * Expands percent codes into English text from the fields of a std::tm. FormatTm walks the format,
 * copies ordinary characters and hands each code to AppendField, with a flag for a "#" in front.
 * AppendField writes names from fixed tables and numbers through AppendNumber, and calls itself
 * for the combined date and time. The fields are used as given, without checking that they agree
 * with one another.
 */
#include "platform/base/time/time_format.h"

#include "platform/base/strings/utf.h"

namespace pl {

namespace {

constexpr const char16_t* kDayNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                         u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* kMonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                           u"July",    u"August",   u"September", u"October", u"November", u"December"};

// The width is a minimum: longer numbers are not cut. The sign comes before the padding and is not
// counted in it, so -5 at width 2 becomes "-05".
void AppendNumber(std::u16string& out, long value, int width, bool trimZeros) {
  std::u16string digits;
  const bool negative = value < 0;
  // Negating as unsigned also works for the lowest long, whose positive value does not fit in a
  // long.
  unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  // Runs at least once, so 0 yields the digit "0".
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (!trimZeros && static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), u'0');
  if (negative) out.push_back(u'-');
  out += digits;
}

// Week of the year, weeks starting on firstDay (0 Sunday, 1 Monday).
int WeekOfYear(const std::tm& time, int firstDay) {
  // Days since the week began: a Wednesday is 3 in weeks from Sunday and 2 in weeks from Monday.
  const int weekday = (time.tm_wday + 7 - firstDay) % 7;
  // Days before the first firstDay fall in week 0. If January 1 is a Wednesday and weeks start on
  // Monday, it gives (0 + 7 - 2) / 7 = 0, and Monday January 6 gives (5 + 7 - 0) / 7 = 1.
  return (time.tm_yday + 7 - weekday) / 7;
}

void AppendField(std::u16string& out, const std::tm& time, char16_t code, bool alternate) {
  // An index outside the table falls back to the first name instead of reading past the array.
  const auto safeIndex = [](int value, int count) { return value >= 0 && value < count ? value : 0; };
  const int hour12 = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
  switch (code) {
    case u'a': out += std::u16string_view(kDayNames[safeIndex(time.tm_wday, 7)]).substr(0, 3); break;
    case u'A': out += kDayNames[safeIndex(time.tm_wday, 7)]; break;
    case u'b': out += std::u16string_view(kMonthNames[safeIndex(time.tm_mon, 12)]).substr(0, 3); break;
    case u'B': out += kMonthNames[safeIndex(time.tm_mon, 12)]; break;
    case u'c':
      if (alternate) {
        // The long form applies to the date; the time has one form, so its flag is false.
        AppendField(out, time, u'x', true);
        out += u", ";
        AppendField(out, time, u'X', false);
      } else {
        AppendField(out, time, u'x', false);
        out.push_back(u' ');
        AppendField(out, time, u'X', false);
      }
      break;
    case u'x':
      if (alternate) {
        // Gives "Tuesday, March 14, 1995" where the short form gives "03/14/95".
        out += kDayNames[safeIndex(time.tm_wday, 7)];
        out += u", ";
        out += kMonthNames[safeIndex(time.tm_mon, 12)];
        out.push_back(u' ');
        AppendNumber(out, time.tm_mday, 2, true);
        out += u", ";
        AppendNumber(out, time.tm_year + 1900L, 4, false);
      } else {
        AppendNumber(out, time.tm_mon + 1, 2, false);
        out.push_back(u'/');
        AppendNumber(out, time.tm_mday, 2, false);
        out.push_back(u'/');
        AppendNumber(out, (time.tm_year + 1900L) % 100, 2, false);
      }
      break;
    case u'X':
      AppendNumber(out, time.tm_hour, 2, false);
      out.push_back(u':');
      AppendNumber(out, time.tm_min, 2, false);
      out.push_back(u':');
      AppendNumber(out, time.tm_sec, 2, false);
      break;
    // For the numeric codes from here on, "#" drops the padding: the 5th prints "05", or "5" with
    // it.
    case u'd': AppendNumber(out, time.tm_mday, 2, alternate); break;
    case u'H': AppendNumber(out, time.tm_hour, 2, alternate); break;
    case u'I': AppendNumber(out, hour12, 2, alternate); break;
    case u'j': AppendNumber(out, time.tm_yday + 1, 3, alternate); break;
    case u'm': AppendNumber(out, time.tm_mon + 1, 2, alternate); break;
    case u'M': AppendNumber(out, time.tm_min, 2, alternate); break;
    case u'p': out += time.tm_hour < 12 ? u"AM" : u"PM"; break;
    case u'S': AppendNumber(out, time.tm_sec, 2, alternate); break;
    case u'U': AppendNumber(out, WeekOfYear(time, 0), 2, alternate); break;
    case u'w': AppendNumber(out, time.tm_wday, 1, alternate); break;
    case u'W': AppendNumber(out, WeekOfYear(time, 1), 2, alternate); break;
    case u'y': AppendNumber(out, (time.tm_year + 1900L) % 100, 2, alternate); break;
    case u'Y': AppendNumber(out, time.tm_year + 1900L, 4, alternate); break;
    case u'z':
    case u'Z':
      if (time.tm_zone != nullptr) out += FromUtf8(time.tm_zone);
      break;
    case u'%': out.push_back(u'%'); break;
    default:
      // An unknown code is written back as it was, including its "#", so it stays visible in the
      // result.
      out.push_back(u'%');
      if (alternate) out.push_back(u'#');
      out.push_back(code);
      break;
  }
}

}  // namespace

std::u16string FormatTm(const std::tm& time, std::u16string_view format) {
  std::u16string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // A percent sign in last place has no code and is copied.
    if (format[i] != u'%' || i + 1 == format.size()) {
      out.push_back(format[i]);
      continue;
    }
    bool alternate = false;
    // "#" is a flag only if a code follows. In a format ending in "%#" it is taken as the code
    // itself, and the text comes out unchanged.
    if (format[i + 1] == u'#' && i + 2 < format.size()) {
      alternate = true;
      ++i;
    }
    AppendField(out, time, format[++i], alternate);
  }
  return out;
}

}  // namespace pl
