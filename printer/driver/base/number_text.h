// Numbers to and from text in the fixed forms of the page description and
// font files: never the locale's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printer/driver/base/shared_string.h"

namespace GrendakBase {

SharedString FormatInt(std::int32_t value);
SharedString FormatUnsigned(std::uint32_t value);
// Lower case, zero-padded to digits, which is clamped to 1..8.
SharedString FormatHex(std::uint32_t value, int digits);
// Whole values as FormatInt; others with six decimals and a point.
SharedString FormatReal(double value);

// Digits only; the result is left alone on failure.
bool ParseUnsigned(const char16_t* text, std::uint32_t& result);
// A number read backwards from the end of its run of digits, points and
// minus signs, so "12abc" is 12 and "5-3" is -3.
bool ParseInt(const char16_t* text, std::int32_t& result);
// Read backwards: a point divides what follows it, so "1.2.3" is 1.23.
bool ParseReal(const char16_t* text, float& result);

// ASCII formats only: each formatted byte becomes one code unit.
void FormatToWide(char16_t* buffer, std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void CopyWideBounded(char16_t* destination, const char16_t* source, std::size_t capacity);

}  // namespace GrendakBase
