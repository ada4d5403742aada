/*
 * Turns a side kept in thousandths of a millimetre into display text: rounded in the chosen unit,
 * printed, then set into a caller's format.
 */
#include "printer/support/ui/custom_size_text.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int kSideSignificantDigits = 6;  // as "%g"

}  // namespace

double RoundedSide(std::uint32_t thousandthsOfMm, bool millimetres) {
  if (millimetres) return std::floor(thousandthsOfMm / 1000.0 * 10 + 0.5) * 0.1;
  // Adding 0.5 before floor rounds to the nearest hundredth: 210000 is 8.2677 inches, 827.27 after
  // the shift, so 8.27.
  return std::floor(thousandthsOfMm / 25400.0 * 100 + 0.5) * 0.01;
}

std::u16string FormatSide(double value) {
  char digits[32];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, kSideSignificantDigits);
  return std::u16string(digits, end.ptr);
}

std::u16string FormatTwoSides(const std::u16string& format, double first, double second) {
  std::u16string text = format;
  const double values[] = {first, second};
  std::size_t from = 0;
  for (double value : values) {
    const std::size_t at = text.find(u"%g", from);
    if (at == std::u16string::npos) break;
    const std::u16string side = FormatSide(value);
    text.replace(at, 2, side);
    // Going on after the inserted digits keeps the second value from landing inside the first.
    from = at + side.size();
  }
  return text;
}
