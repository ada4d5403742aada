// The digits of printf's numeric conversions, as ASCII, without sign or
// padding. Floating point follows the long-standing Windows runtime: the value
// is taken to 17 significant digits, then rounded half away from zero to the
// requested precision, and exponents have at least three digits.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

// value in base 8, 10 or 16, at least min_digits digits (0 allows "" for 0).
void AppendInteger(std::string& out, std::uint64_t value, int base, bool upper, int min_digits);

// A finite, non-negative value under conversion e, E, f, g or G. precision < 0
// means the default (6); alt is the '#' flag.
void AppendFloat(std::string& out, double magnitude, char type, int precision, bool alt);

}  // namespace pl
