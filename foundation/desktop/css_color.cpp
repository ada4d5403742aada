/*
 * Turns colour text into channel bytes by trying one notation after another. ParseCSSColor resets
 * the result and trims the text; a leading # commits to the hash form, while text that fails as
 * rgb() still goes on to the name lookup. ParseHash and ParseRgb write the result only once the
 * whole text has been accepted, so a failure there leaves it reset.
 */
#include "foundation/desktop/css_color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/base/strings/blank_chars.h"
#include "platform/base/strings/hex_digit.h"

namespace {

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsHtmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsHtmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool ParseHash(std::u16string_view digits, HTMLColor& color) {
  if (digits.size() != 3 && digits.size() != 6) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](char16_t c) { return HexValue(c) >= 0; })) return false;
  const auto channel = [&](size_t i) {
    // A doubled digit is its value times 17: 8 gives 8 * 16 + 8 = 136, or 0x88.
    return digits.size() == 3 ? HexValue(digits[i]) * 17 : HexValue(digits[2 * i]) * 16 + HexValue(digits[2 * i + 1]);
  };
  color = HTMLColor{static_cast<BYTE>(channel(0)), static_cast<BYTE>(channel(1)), static_cast<BYTE>(channel(2)), 0};
  return true;
}

// One argument of rgb(): a number (0 to 255) or a percentage of 255.
bool ParseChannel(std::u16string_view text, BYTE& channel) {
  text = Trimmed(text);
  const bool percent = !text.empty() && text.back() == u'%';
  if (percent) text.remove_suffix(1);
  if (text.empty() || text.size() > 32) return false;
  std::string ascii;
  for (const char16_t c : text) {
    if (c > 0x7F) return false;
    ascii += static_cast<char>(c);
  }
  // from_chars takes a minus but no plus, so a plus is stepped over. The end check below refuses
  // leftovers such as the e2 of 1e2 or the blank in "50 %".
  const char* first = ascii.c_str() + (ascii.front() == '+' ? 1 : 0);
  double value = 0;
  const auto [end, error] = std::from_chars(first, ascii.c_str() + ascii.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != ascii.c_str() + ascii.size()) return false;
  if (percent) value = value * 255 / 100;
  // Clamping comes before the cast so that 300 gives 255 instead of wrapping; 50% is 127.5 and
  // rounds to 128.
  channel = static_cast<BYTE>(std::lround(std::clamp(value, 0.0, 255.0)));
  return true;
}

bool ParseRgb(std::u16string_view text, HTMLColor& color) {
  if (text.size() < 5 || text.back() != u')') return false;
  const std::u16string_view name = text.substr(0, 3);
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  if (lower(name[0]) != u'r' || lower(name[1]) != u'g' || lower(name[2]) != u'b' || text[3] != u'(') return false;
  std::u16string_view arguments = text.substr(4, text.size() - 5);
  BYTE channels[3] = {};
  for (int i = 0; i < 3; ++i) {
    const size_t comma = arguments.find(u',');
    // The first two arguments need a comma after them and the third must have none, so two or four
    // arguments fail.
    if ((i < 2) != (comma != std::u16string_view::npos)) return false;
    if (!ParseChannel(arguments.substr(0, comma), channels[i])) return false;
    if (i < 2) arguments.remove_prefix(comma + 1);
  }
  color = HTMLColor{channels[0], channels[1], channels[2], 0};
  return true;
}

}  // namespace

bool ParseCSSColor(const CString& text, HTMLColor& color) {
  color = HTMLColor{};
  const std::u16string_view value = Trimmed(text.View());
  if (value.empty()) return false;
  if (value.front() == u'#') return ParseHash(value.substr(1), color);
  if (ParseRgb(value, color)) return true;
  return LookupColorName(CString(value), color);
}
