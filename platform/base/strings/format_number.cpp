/*
 * Turns integers and doubles into digits for printf-style conversions, appending to the caller's
 * string. AppendFloat works in stages: ToDecimal fixes the value at 17 digits, Round cuts these to
 * what the conversion asks for, and a layout function writes fixed or exponent form. Rounding must
 * come before layout, because a carry can raise the exponent, and the g conversions choose their
 * form by it.
 */
#include "platform/base/strings/format_number.h"

#include <charconv>

namespace pl {
namespace {

constexpr int kSignificant = 17;

// digits[0] is the 10^exponent place; digits past count are zeros.
struct Decimal {
  char digits[kSignificant];
  int count = kSignificant;
  int exponent = 0;

  // Places outside the kept digits read as '0', so the layouts may ask for more than Round left.
  // Negative k arises too: 0.001 has exponent -3, and its first decimal asks for k = -2.
  char Digit(int k) const { return k >= 0 && k < count ? digits[k] : '0'; }
  bool IsZero() const {
    for (int k = 0; k < count; ++k) {
      if (digits[k] != '0') return false;
    }
    return true;
  }
};

Decimal ToDecimal(double magnitude) {
  // "d.dddddddddddddddde+XX": correctly rounded to 17 significant digits.
  char text[32];
  const auto end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kSignificant - 1).ptr;
  Decimal d;
  d.digits[0] = text[0];
  for (int k = 1; k < kSignificant; ++k) d.digits[k] = text[k + 1];
  // Skips 17 digits, the point and the 'e', which puts index 19 on the exponent's sign. from_chars
  // refuses a leading '+', so that is stepped over next.
  const char* exponent = text + kSignificant + 2;
  if (*exponent == '+') ++exponent;
  std::from_chars(exponent, end, d.exponent);
  if (d.IsZero()) d.exponent = 0;
  return d;
}

// Keeps `keep` significant digits, rounding the rest half away from zero.
void Round(Decimal& d, int keep) {
  if (keep >= d.count) return;
  // The cut lies above the leading digit's neighbour, so nothing can round up: 0.0004 to two
  // decimals gives keep = -1 and becomes zero.
  if (keep < 0) {
    d.count = 0;
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (!up) {
    if (d.IsZero()) d.exponent = 0;
    return;
  }
  // The carry runs left through nines. For 9.96 at one decimal both kept nines turn to '0', k ends
  // at -1, and the digits become "10" with exponent 1, giving 10.0. With keep = 0, as for 0.5 at
  // no decimals, one digit '1' is created.
  int k = keep - 1;
  while (k >= 0 && d.digits[k] == '9') d.digits[k--] = '0';
  if (k >= 0) {
    ++d.digits[k];
  } else {
    d.digits[0] = '1';
    d.count = keep > 0 ? keep : 1;
    ++d.exponent;
  }
}

void LayOutFixed(std::string& out, const Decimal& d, int precision, bool alt) {
  if (d.exponent < 0) {
    out += '0';
  } else {
    for (int place = d.exponent; place >= 0; --place) out += d.Digit(d.exponent - place);
  }
  if (precision > 0 || alt) out += '.';
  for (int place = -1; place >= -precision; --place) out += d.Digit(d.exponent - place);
}

void LayOutExponent(std::string& out, const Decimal& d, int precision, bool alt, bool upper) {
  out += d.Digit(0);
  if (precision > 0 || alt) out += '.';
  for (int k = 1; k <= precision; ++k) out += d.Digit(k);
  out += upper ? 'E' : 'e';
  out += d.exponent < 0 ? '-' : '+';
  const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
  AppendInteger(out, static_cast<std::uint64_t>(magnitude), 10, false, 3);
}

void StripTrailingZeros(std::string& out, size_t from) {
  // Searching from the number's own start leaves points in earlier output alone.
  const size_t point = out.find('.', from);
  if (point == std::string::npos) return;
  const size_t exponent = out.find_first_of("eE", point);
  const size_t end = exponent == std::string::npos ? out.size() : exponent;
  size_t keep = end;
  while (keep > point + 1 && out[keep - 1] == '0') --keep;
  // With no decimals left the point goes too: "100.000" becomes "100".
  if (keep == point + 1) keep = point;
  out.erase(keep, end - keep);
}

}  // namespace

void AppendInteger(std::string& out, std::uint64_t value, int base, bool upper, int min_digits) {
  const char* digit_chars = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[64];
  int count = 0;
  while (value != 0) {
    reversed[count++] = digit_chars[value % static_cast<unsigned>(base)];
    value /= static_cast<unsigned>(base);
  }
  if (min_digits > count) out.append(static_cast<size_t>(min_digits - count), '0');
  while (count > 0) out += reversed[--count];
}

void AppendFloat(std::string& out, double magnitude, char type, int precision, bool alt) {
  Decimal d = ToDecimal(magnitude);
  switch (type) {
    case 'f':
      if (precision < 0) precision = 6;
      Round(d, d.exponent + 1 + precision);
      LayOutFixed(out, d, precision, alt);
      return;
    case 'e':
    case 'E':
      if (precision < 0) precision = 6;
      Round(d, precision + 1);
      LayOutExponent(out, d, precision, alt, type == 'E');
      return;
    default: {
      const int significant = precision < 0 ? 6 : precision == 0 ? 1 : precision;
      // 999999.5 under %g rounds to 1 with exponent 6, which now reaches the six significant
      // digits and selects exponent form.
      Round(d, significant);
      const size_t start = out.size();
      if (d.exponent < -4 || d.exponent >= significant) {
        LayOutExponent(out, d, significant - 1, alt, type == 'G');
      } else {
        LayOutFixed(out, d, significant - 1 - d.exponent, alt);
      }
      if (!alt) StripTrailingZeros(out, start);
    }
  }
}

}  // namespace pl
