// Dates of mail and HTTP headers (RFC 822/1123, RFC 850, asctime and common
// variants) as seconds since 1970-01-01 00:00:00 UTC. The parser reads 8-bit
// text: callers convert wide text to UTF-8 first.
#pragma once

#include <cstdint>

struct DateFields {
  int year = 0;   // counted from 1900
  int month = 0;  // 0-11
  int day = 0;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;      // 60 and 61 count into the next minute
  int zoneOffset = 0;  // seconds east of UTC
};

// Seconds since 1970, or 0 when the text is not a date of a known layout or
// the date cannot be represented. Dates from 2038 on give 2147483647.
std::int32_t ParseDateText(const char* text);

// Mask characters: '#' a digit, '@' an upper-case letter, '$' a lower-case
// letter, '&' a hexadecimal digit, '~' a space or a digit, '*' the rest of
// the text (the match succeeds there); any other character stands for
// itself, and the end of the mask requires the end of the text. At most 256
// characters are compared; a longer match fails.
bool DateMaskMatches(const char* text, const char* mask);

// The local seconds of the fields; false for a year before 1970 or fields
// out of range. A year from 2038 on gives 2147483647.
bool FieldsToSeconds(const DateFields& fields, std::int32_t& seconds);
// The same minus the zone offset; false when the result would be negative.
// The result never passes 2147483647.
bool FieldsToUTCSeconds(const DateFields& fields, std::int32_t& seconds);
