/*
 * Turns a CSS value into a palette-relative colour. ParseStyleColor picks the reader by the form
 * of the value: a function must be rgb, text starting with # is read as hex digits, and the rest
 * is looked up by name. Each reader writes color only on success, so callers keep their former
 * colour when false comes back.
 */
#include "engine/css/text_style/style_color.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/css/matching/style_selector_match.h"
#include "engine/css/rules/style_value.h"
#include "engine/css/text_style/applied_text_style.h"

namespace {

// Gives -1 for a character that is no hex digit.
int Hex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool ParseHash(std::u16string_view digits, COLORREF& color) {
  // All digits are checked first, so the -1 of Hex never enters the sums below.
  for (char16_t c : digits) {
    if (Hex(c) < 0) return false;
  }
  if (digits.size() == 3) {
    // Times 17 doubles a digit: a is 10, and 10 * 17 = 170 = 0xaa.
    color = PaletteRGB(static_cast<BYTE>(Hex(digits[0]) * 17), static_cast<BYTE>(Hex(digits[1]) * 17),
                       static_cast<BYTE>(Hex(digits[2]) * 17));
    return true;
  }
  if (digits.size() == 6) {
    color = PaletteRGB(static_cast<BYTE>(Hex(digits[0]) * 16 + Hex(digits[1])),
                       static_cast<BYTE>(Hex(digits[2]) * 16 + Hex(digits[3])),
                       static_cast<BYTE>(Hex(digits[4]) * 16 + Hex(digits[5])));
    return true;
  }
  // Any other number of digits is refused, including none at all.
  return false;
}

bool ParseNamed(std::u16string_view name, COLORREF& color) {
  static constexpr struct {
    std::u16string_view name;
    COLORREF rgb;
  } kNames[] = {
      {u"aqua", RGB(0, 255, 255)},   {u"black", RGB(0, 0, 0)},       {u"blue", RGB(0, 0, 255)},
      {u"cyan", RGB(0, 255, 255)},   {u"fuchsia", RGB(255, 0, 255)}, {u"gray", RGB(128, 128, 128)},
      {u"green", RGB(0, 128, 0)},    {u"lime", RGB(0, 255, 0)},      {u"magenta", RGB(255, 0, 255)},
      {u"maroon", RGB(128, 0, 0)},   {u"navy", RGB(0, 0, 128)},      {u"olive", RGB(128, 128, 0)},
      {u"purple", RGB(128, 0, 128)}, {u"red", RGB(255, 0, 0)},       {u"silver", RGB(192, 192, 192)},
      {u"teal", RGB(0, 128, 128)},   {u"white", RGB(255, 255, 255)}, {u"yellow", RGB(255, 255, 0)},
  };
  for (const auto& entry : kNames) {
    if (EqualsAsciiNoCase(name, entry.name)) {
      // The table holds plain RGB values, so the palette flag that PaletteRGB would set is added
      // here.
      color = 0x02000000 | entry.rgb;
      return true;
    }
  }
  return false;
}

bool ParseRgbFunction(const StyleValue& function, COLORREF& color) {
  int channels[3] = {};
  int count = 0;
  for (const auto& argument : function.GetArguments()) {
    // Commas are skipped and not counted; what matters is that exactly three channels remain.
    if (argument->GetType() == STYLE_VALUE_COMMA) continue;
    // Refuses a fourth channel before it could be written past the array.
    if (count == 3) return false;
    double value = argument->GetNumber();
    if (argument->GetType() == STYLE_VALUE_PERCENTAGE) {
      value = value * 255 / 100;
    } else if (argument->GetType() != STYLE_VALUE_NUMBER) {
      return false;
    }
    // Clamping comes before rounding, so each channel fits a BYTE: 300 gives 255 and -5 gives 0.
    channels[count++] = static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
  }
  if (count != 3) return false;
  color = PaletteRGB(static_cast<BYTE>(channels[0]), static_cast<BYTE>(channels[1]), static_cast<BYTE>(channels[2]));
  return true;
}

}  // namespace

bool ParseStyleColor(const StyleValueRef& value, COLORREF& color) {
  if (!value) return false;
  CString text;
  value.GetString(text);
  const std::u16string_view view = text.View();
  if (value.GetType() == STYLE_VALUE_FUNCTION) {
    const std::size_t open = view.find(u'(');
    // The whole name before the bracket is compared, so rgba does not pass as rgb.
    return open != std::u16string_view::npos && EqualsAsciiNoCase(view.substr(0, open), u"rgb") &&
           ParseRgbFunction(*value.Get(), color);
  }
  if (!view.empty() && view.front() == u'#') return ParseHash(view.substr(1), color);
  return ParseNamed(view, color);
}
