#include "platform/net/verir/ftp_listing.h"

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace QVVerIR {
namespace {

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

int ToInt(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

int64_t ToInt64(std::string_view text) {
  int64_t value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

int MonthIndex(std::string_view text) {
  static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
  if (text.size() != 3) return -1;
  for (int i = 0; i < 12; ++i)
    if (strncasecmp(text.data(), kMonths[i], 3) == 0) return i;
  return -1;
}

// Splits off `count` blank-separated fields; rest is what follows the last
// one after a single blank run (names may hold blanks).
bool SplitFields(std::string_view line, size_t count, std::vector<std::string_view>& fields, std::string_view& rest) {
  size_t i = 0;
  fields.clear();
  while (fields.size() < count) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (start == i) return false;
    fields.push_back(line.substr(start, i - start));
  }
  if (i >= line.size()) return false;
  ++i;  // the one blank before the name
  rest = line.substr(i);
  return true;
}

bool ParseClock(std::string_view text, std::tm& time) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || !IsDigits(text.substr(0, colon)) || !IsDigits(text.substr(colon + 1)))
    return false;
  time.tm_hour = ToInt(text.substr(0, colon));
  time.tm_min = ToInt(text.substr(colon + 1, 2));
  return time.tm_hour < 24 && time.tm_min < 60;
}

// "rwxr-s--T" after the type letter: the permission and mode bits.
int ParseModeLetters(std::string_view letters) {
  if (letters.size() < 10) return 0;
  int mode = 0;
  for (int i = 0; i < 9; ++i) {
    const char letter = letters[1 + i];
    const int bit = 1 << (8 - i);
    switch (i % 3) {
      case 0: mode |= letter == 'r' ? bit : 0; break;
      case 1: mode |= letter == 'w' ? bit : 0; break;
      default:
        mode |= letter == 'x' || letter == 's' || letter == 't' ? bit : 0;
        if ((letter == 's' || letter == 'S') && i < 8) mode |= i == 2 ? 04000 : 02000;
        if ((letter == 't' || letter == 'T') && i == 8) mode |= 01000;
    }
  }
  return mode;
}

std::optional<FtpListLine> ParseUnix(std::string_view line, const std::tm& now) {
  const char type = line[0];
  if (!std::strchr("-dlbcps", type)) return std::nullopt;
  // Usually: perms links owner group size month day time-or-year name; some
  // servers leave out the group.
  for (size_t count : {8u, 7u}) {
    std::vector<std::string_view> fields;
    std::string_view rest;
    if (!SplitFields(line, count, fields, rest)) continue;
    const size_t size = count - 4, clock = count - 1;
    size_t month = count - 3, day = count - 2;
    // Some servers write the day first ("13 Dec").
    if (IsDigits(fields[month]) && MonthIndex(fields[day]) >= 0) std::swap(month, day);
    if (!IsDigits(fields[size]) || MonthIndex(fields[month]) < 0 || !IsDigits(fields[day])) continue;
    FtpListLine entry;
    entry.size = ToInt64(fields[size]);
    entry.time.tm_mon = MonthIndex(fields[month]);
    entry.time.tm_mday = ToInt(fields[day]);
    if (IsDigits(fields[clock])) {
      entry.time.tm_year = ToInt(fields[clock]) - 1900;
    } else if (ParseClock(fields[clock], entry.time)) {
      entry.hasClock = true;
      entry.time.tm_year = now.tm_year;
      // A time without a year is within the past half year.
      const bool ahead =
          entry.time.tm_mon > now.tm_mon || (entry.time.tm_mon == now.tm_mon && entry.time.tm_mday > now.tm_mday + 1);
      if (ahead) --entry.time.tm_year;
    } else {
      continue;
    }
    entry.hasTime = true;
    entry.permissions = ParseModeLetters(fields[0]);
    entry.kind = type == 'd' ? kNetItemFolder : type == 'l' ? kNetItemLink : kNetItemFile;
    std::string_view name = rest;
    if (entry.kind == kNetItemLink) {
      size_t arrow = name.find(" -> ");
      if (arrow != std::string_view::npos) {
        entry.linkTarget = name.substr(arrow + 4);
        name = name.substr(0, arrow);
      }
    }
    entry.name = name;
    return entry;
  }
  return std::nullopt;
}

// 01-05-24  12:34PM  <DIR>  name   or   01-05-2024  12:34PM  1234 name
std::optional<FtpListLine> ParseDos(std::string_view line) {
  std::vector<std::string_view> fields;
  std::string_view rest;
  if (!SplitFields(line, 3, fields, rest)) return std::nullopt;
  std::string_view date = fields[0], clock = fields[1];
  if (date.size() < 8 || date[2] != '-' || date[5] != '-') return std::nullopt;
  std::string_view month = date.substr(0, 2), day = date.substr(3, 2), year = date.substr(6);
  if (!IsDigits(month) || !IsDigits(day) || !IsDigits(year) || (year.size() != 2 && year.size() != 4))
    return std::nullopt;
  FtpListLine entry;
  int fullYear = ToInt(year);
  if (year.size() == 2) fullYear += fullYear < 70 ? 2000 : 1900;
  entry.time.tm_year = fullYear - 1900;
  entry.time.tm_mon = ToInt(month) - 1;
  entry.time.tm_mday = ToInt(day);
  std::string_view half;
  if (clock.size() > 2 && std::isalpha(static_cast<unsigned char>(clock.back()))) {
    half = clock.substr(clock.size() - 2);
    clock = clock.substr(0, clock.size() - 2);
  }
  if (!ParseClock(clock, entry.time) || entry.time.tm_mon < 0 || entry.time.tm_mon > 11) return std::nullopt;
  if (!half.empty()) {
    const bool pm = std::toupper(static_cast<unsigned char>(half[0])) == 'P';
    if (entry.time.tm_hour == 12) entry.time.tm_hour = 0;
    if (pm) entry.time.tm_hour += 12;
  }
  entry.hasTime = true;
  entry.hasClock = true;
  if (fields[2] == "<DIR>") {
    entry.kind = kNetItemFolder;
  } else if (IsDigits(fields[2])) {
    entry.size = ToInt64(fields[2]);
  } else {
    return std::nullopt;
  }
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  entry.name = rest;
  return entry;
}

}  // namespace

bool IsSafeListedName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::optional<FtpListLine> ParseFtpListLine(std::string_view line, const std::tm& now) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  std::optional<FtpListLine> entry =
      std::isdigit(static_cast<unsigned char>(line[0])) ? ParseDos(line) : ParseUnix(line, now);
  if (!entry || !IsSafeListedName(entry->name)) return std::nullopt;
  return entry;
}

}  // namespace QVVerIR
