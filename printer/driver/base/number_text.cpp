/*
 * Converts numbers digit by digit, so the locale can touch only the "%f" text, where a comma is
 * turned back into a point. The parsers walk from the right, with place as the weight of the next
 * digit, and store a result only on success. The two buffer writers cut text to the capacity and
 * end it with a zero.
 */
#include "printer/driver/base/number_text.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace GrendakBase {

namespace {

SharedString FromAscii(const char* text) {
  const std::u16string wide(text, text + std::char_traits<char>::length(text));
  return SharedString(wide.c_str());
}

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

}  // namespace

SharedString FormatInt(std::int32_t value) {
  char text[16];
  int at = 0;
  // Widened because the negation of INT32_MIN does not fit in 32 bits.
  std::int64_t rest = value;
  if (rest < 0) {
    text[at++] = '-';
    rest = -rest;
  }
  // Becomes the highest power of ten not above rest; for 0 it stays 1, so one digit is still
  // written.
  std::int64_t place = 1;
  while (place * 10 <= rest) place *= 10;
  for (; place > 0; place /= 10) text[at++] = static_cast<char>('0' + rest / place % 10);
  text[at] = 0;
  return FromAscii(text);
}

SharedString FormatUnsigned(std::uint32_t value) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return SharedString(digits.c_str());
}

SharedString FormatHex(std::uint32_t value, int digits) {
  if (digits < 1) digits = 1;
  if (digits > 8) digits = 8;
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return FromAscii(text);
}

SharedString FormatReal(double value) {
  // The cast is defined only for values that truncate into the int32 range. NaN fails the
  // comparison and goes on to "%f".
  if (value > -2147483649.0 && value < 2147483648.0) {
    const auto whole = static_cast<std::int32_t>(value);
    if (whole == value) return FormatInt(whole);
  }
  // The longest finite double needs 317 characters: a sign, 309 digits, the point and six
  // decimals.
  char text[352];
  std::snprintf(text, sizeof text, "%f", value);
  for (char* at = text; *at; ++at) {
    if (*at == ',') *at = '.';
  }
  return FromAscii(text);
}

bool ParseUnsigned(const char16_t* text, std::uint32_t& result) {
  if (!text || !*text) return false;
  std::size_t length = 0;
  for (; text[length]; ++length) {
    if (!IsDigit(text[length])) return false;
  }
  std::uint32_t value = 0;
  std::uint32_t place = 1;
  for (std::size_t i = length; i-- > 0; place *= 10) value += static_cast<std::uint32_t>(text[i] - u'0') * place;
  result = value;
  return true;
}

bool ParseInt(const char16_t* text, std::int32_t& result) {
  if (!text) return false;
  std::size_t start = 0;
  while (text[start] >= 1 && text[start] <= 0x20) ++start;
  std::size_t end = start;
  while (IsDigit(text[end]) || text[end] == u'.' || text[end] == u'-') ++end;
  std::uint32_t value = 0;
  std::uint32_t place = 1;
  // The walk goes on past start to index 0, so leading blanks are refused unless a minus sign ends
  // it first. An empty run gives 0 and true.
  for (std::size_t i = end; i-- > 0;) {
    if (IsDigit(text[i])) {
      value += static_cast<std::uint32_t>(text[i] - u'0') * place;
      place *= 10;
    } else if (text[i] == u'-') {
      // Negated as unsigned, so that 2147483648 becomes INT32_MIN without signed overflow.
      result = static_cast<std::int32_t>(0u - value);
      return true;
    } else {
      return false;
    }
  }
  result = static_cast<std::int32_t>(value);
  return true;
}

bool ParseReal(const char16_t* text, float& result) {
  if (!text || !*text) return false;
  std::size_t length = std::char_traits<char16_t>::length(text);
  double value = 0;
  double place = 1;
  for (std::size_t i = length; i-- > 0;) {
    const char16_t unit = text[i];
    if (IsDigit(unit)) {
      value += (unit - u'0') * place;
      place *= 10;
    } else if (unit == u'.') {
      // The digits read so far become the fraction: in "1.25", 25 / 100 is 0.25, and the whole
      // part starts again at place 1.
      value /= place;
      place = 1;
    } else if (unit == u'-') {
      result = static_cast<float>(-value);
      return true;
    } else {
      return false;
    }
  }
  result = static_cast<float>(value);
  return true;
}

void FormatToWide(char16_t* buffer, std::size_t capacity, const char* format, ...) {
  if (!buffer || capacity == 0) return;
  char bytes[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(bytes, sizeof bytes, format, arguments);
  va_end(arguments);
  std::size_t i = 0;
  // Through unsigned char, a byte above 0x7F stays below 0x100 instead of being sign-extended.
  for (; i + 1 < capacity && bytes[i]; ++i) buffer[i] = static_cast<unsigned char>(bytes[i]);
  buffer[i] = 0;
}

void CopyWideBounded(char16_t* destination, const char16_t* source, std::size_t capacity) {
  if (!destination || capacity == 0) return;
  std::size_t i = 0;
  // A null source gives empty text.
  for (; source && i + 1 < capacity && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
}

}  // namespace GrendakBase
