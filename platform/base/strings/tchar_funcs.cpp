/*
 * Provides C runtime string and number functions for zero-terminated UTF-16 text. The integer
 * readers share ParseInteger, which returns a sign and a 64-bit magnitude that each caller then
 * limits to its own 32-bit range. _tcstod copies the number into ASCII and leaves the conversion
 * to std::from_chars. The number readers report errors through errno and do not clear it on
 * success, so a caller that wants to test it must set it to 0 first.
 */
#include "platform/base/strings/tchar_funcs.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/strings/chartype.h"

namespace {

using Traits = std::char_traits<char16_t>;

// Reduces a comparison result of any size to -1, 0 or 1.
int Sign(int value) { return (value > 0) - (value < 0); }

// Stops at count or at the terminator, whichever comes first, so text holding count units needs no
// terminator.
std::u16string_view Prefix(const char16_t* text, std::size_t count) {
  std::size_t length = 0;
  while (length < count && text[length] != 0) ++length;
  return {text, length};
}

// 99 is above every base ParseInteger accepts, so its digit loop ends on any other character, the
// terminator included.
int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

// Without a hexadecimal digit after the x, only the 0 counts as the number: "0xg" reads as 0 and
// ends at the x. The tests run left to right, so nothing past the terminator is read.
bool HasHexPrefix(const char16_t* p) { return p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16; }

struct ParsedInteger {
  std::uint64_t magnitude = 0;  // saturated at UINT64_MAX
  bool negative = false;
  bool found = false;
};

ParsedInteger ParseInteger(const char16_t* text, char16_t** end, int base) {
  ParsedInteger result;
  const char16_t* p = text;
  while (_istspace(*p)) ++p;
  if (*p == u'+' || *p == u'-') result.negative = *p++ == u'-';
  if (base == 0) {
    base = HasHexPrefix(p) ? 16 : *p == u'0' ? 8 : 10;
  }
  if (base == 16 && HasHexPrefix(p)) p += 2;
  if (base >= 2 && base <= 36) {
    for (; DigitValue(*p) < base; ++p) {
      result.found = true;
      const auto digit = static_cast<std::uint64_t>(DigitValue(*p));
      const auto b = static_cast<std::uint64_t>(base);
      // Tests before multiplying, since the product itself could wrap. Once saturated the
      // magnitude stays so, but the loop goes on, so end still lands after the last digit.
      result.magnitude = result.magnitude > (UINT64_MAX - digit) / b ? UINT64_MAX : result.magnitude * b + digit;
    }
  } else {
    errno = EINVAL;
  }
  // Without digits end goes back to the very start, before any white space or sign already passed.
  if (end) *end = const_cast<char16_t*>(result.found ? p : text);
  return result;
}

// lower must be a lower-case ASCII letter.
bool IsLetter(char16_t c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

bool StartsWithWord(const char16_t* p, const char* word) {
  for (; *word; ++word, ++p) {
    if (!IsLetter(*p, *word)) return false;
  }
  return true;
}

// Decimal magnitude order of a scanned number, to tell overflow from underflow.
long OrderOfMagnitude(std::string_view digits, long exponent) {
  const std::size_t point = digits.find('.');
  const std::size_t int_digits = point == std::string_view::npos ? digits.size() : point;
  const std::size_t first = digits.find_first_not_of("0.");
  if (first == std::string_view::npos) return 0;
  // The power of ten of the first non-zero digit: "123" gives 2 and ".05" gives -2.
  const long place =
      first < int_digits ? static_cast<long>(int_digits - first) - 1 : -static_cast<long>(first - int_digits);
  return place + exponent;
}

}  // namespace

std::size_t _tcslen(const char16_t* text) { return Traits::length(text); }

int _tcscmp(const char16_t* a, const char16_t* b) {
  return Sign(std::u16string_view(a).compare(std::u16string_view(b)));
}

int _tcsncmp(const char16_t* a, const char16_t* b, std::size_t count) {
  return Sign(Prefix(a, count).compare(Prefix(b, count)));
}

int _tcsicmp(const char16_t* a, const char16_t* b) { return pl::CompareNoCase(a, b); }

int _tcsnicmp(const char16_t* a, const char16_t* b, std::size_t count) {
  return pl::CompareNoCase(Prefix(a, count), Prefix(b, count));
}

const char16_t* _tcschr(const char16_t* text, char16_t ch) {
  for (;; ++text) {
    // Comparing before the terminator test lets a search for 0 find the terminator itself.
    if (*text == ch) return text;
    if (*text == 0) return nullptr;
  }
}

char16_t* _tcschr(char16_t* text, char16_t ch) {
  // The cast to const selects the other overload; without it this function would call itself.
  return const_cast<char16_t*>(_tcschr(static_cast<const char16_t*>(text), ch));
}

const char16_t* _tcsrchr(const char16_t* text, char16_t ch) {
  const char16_t* found = nullptr;
  for (;; ++text) {
    if (*text == ch) found = text;
    if (*text == 0) return found;
  }
}

char16_t* _tcsrchr(char16_t* text, char16_t ch) {
  return const_cast<char16_t*>(_tcsrchr(static_cast<const char16_t*>(text), ch));
}

const char16_t* _tcsstr(const char16_t* text, const char16_t* sought) {
  const std::u16string_view haystack(text);
  const std::size_t pos = haystack.find(sought);
  return pos == std::u16string_view::npos ? nullptr : text + pos;
}

char16_t* _tcsstr(char16_t* text, const char16_t* sought) {
  return const_cast<char16_t*>(_tcsstr(static_cast<const char16_t*>(text), sought));
}

int _tcscpy_s(char16_t* dest, std::size_t size, const char16_t* source) {
  if (!dest || size == 0) return EINVAL;
  if (!source) {
    dest[0] = 0;
    return EINVAL;
  }
  const std::size_t length = Traits::length(source);
  // A length equal to size is already too long, as the terminator needs a place.
  if (length >= size) {
    dest[0] = 0;
    return ERANGE;
  }
  Traits::copy(dest, source, length + 1);
  return 0;
}

LONG _tcstol(const char16_t* text, char16_t** end, int base) {
  const ParsedInteger n = ParseInteger(text, end, base);
  constexpr std::uint64_t kMaxPositive = INT32_MAX;
  if (!n.negative && n.magnitude > kMaxPositive) {
    errno = ERANGE;
    return INT32_MAX;
  }
  // The negative range reaches one further, so "-2147483648" is accepted without an error.
  if (n.negative && n.magnitude > kMaxPositive + 1) {
    errno = ERANGE;
    return INT32_MIN;
  }
  return static_cast<LONG>(n.negative ? 0 - n.magnitude : n.magnitude);
}

ULONG _tcstoul(const char16_t* text, char16_t** end, int base) {
  const ParsedInteger n = ParseInteger(text, end, base);
  // The limit applies to the magnitude before negation, so "-1" passes and gives 4294967295.
  if (n.magnitude > UINT32_MAX) {
    errno = ERANGE;
    return UINT32_MAX;
  }
  // As strtoul: a minus sign negates in unsigned arithmetic.
  return static_cast<ULONG>(n.negative ? 0 - n.magnitude : n.magnitude);
}

double _tcstod(const char16_t* text, char16_t** end) {
  const char16_t* p = text;
  while (_istspace(*p)) ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  const auto finish = [&](const char16_t* stop, double value) {
    if (end) *end = const_cast<char16_t*>(stop);
    return negative ? -value : value;
  };
  // The longer word must be tried first, or "infinity" would match "inf" and end after three
  // letters.
  if (StartsWithWord(p, "infinity")) return finish(p + 8, HUGE_VAL);
  if (StartsWithWord(p, "inf")) return finish(p + 3, HUGE_VAL);
  if (StartsWithWord(p, "nan")) return finish(p + 3, std::nan(""));

  std::string digits;
  bool any_digit = false;
  for (; _istdigit(*p); ++p, any_digit = true) digits += static_cast<char>(*p);
  if (*p == u'.') {
    digits += '.';
    for (++p; _istdigit(*p); ++p, any_digit = true) digits += static_cast<char>(*p);
  }
  if (!any_digit) return finish(text, 0.0);

  long exponent = 0;
  if (IsLetter(*p, 'e')) {
    const char16_t* e = p + 1;
    const bool exponent_negative = *e == u'-';
    if (*e == u'+' || *e == u'-') ++e;
    // The e belongs to the number only when a digit follows it or its sign; "7e+" is read as 7 and
    // ends at the e.
    if (_istdigit(*e)) {
      // The cap keeps the long from overflowing however many digits follow.
      for (; _istdigit(*e); ++e) exponent = std::min(exponent * 10 + (*e - u'0'), 100000L);
      if (exponent_negative) exponent = -exponent;
      p = e;
    }
  }
  std::string number = digits + "e" + std::to_string(exponent);
  double value = 0.0;
  const auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars gives the same error for too large and too small and leaves value unset, so the
  // order of magnitude decides: "1e400" becomes infinity and "1e-400" zero.
  if (error == std::errc::result_out_of_range) {
    errno = ERANGE;
    value = OrderOfMagnitude(digits, exponent) > 0 ? HUGE_VAL : 0.0;
  }
  return finish(p, value);
}

int _wtoi(const char16_t* text) { return _tcstol(text, nullptr, 10); }
LONG _wtol(const char16_t* text) { return _tcstol(text, nullptr, 10); }
double _wtof(const char16_t* text) { return _tcstod(text, nullptr); }
