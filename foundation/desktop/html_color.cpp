/*
 * Turns colour texts into HTMLColor values and back. Parsing tries the sorted keyword table first
 * and reads hex digits only when no name matches; both steps start from a cleared colour, so a
 * failed call leaves unset at 1. Formatting goes the other way through one digit writer. A
 * separate check tells whether a text has the hash form, by rules that differ from those of
 * parsing.
 */
#include "foundation/desktop/html_color.h"

#include <algorithm>
#include <string_view>

#include "platform/base/strings/blank_chars.h"
#include "platform/base/strings/hex_digit.h"

namespace {

// Splits 0xRRGGBB by shifts, each cast keeping the low 8 bits: 0xFF8C00 gives 0xFF, 0x8C and 0x00.
// The final 0 clears unset, so table entries count as set colours.
constexpr HTMLColor Rgb(unsigned value) {
  return HTMLColor{static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value), 0};
}

// The extended colour keywords of CSS 3 without the alternative "grey"
// spellings (lightgrey is the one kept, in place of lightgray).
constexpr NamedColor kNamedColors[kNamedColorCount] = {
    {u"aliceblue", Rgb(0xF0F8FF)},
    {u"antiquewhite", Rgb(0xFAEBD7)},
    {u"aqua", Rgb(0x00FFFF)},
    {u"aquamarine", Rgb(0x7FFFD4)},
    {u"azure", Rgb(0xF0FFFF)},
    {u"beige", Rgb(0xF5F5DC)},
    {u"bisque", Rgb(0xFFE4C4)},
    {u"black", Rgb(0x000000)},
    {u"blanchedalmond", Rgb(0xFFEBCD)},
    {u"blue", Rgb(0x0000FF)},
    {u"blueviolet", Rgb(0x8A2BE2)},
    {u"brown", Rgb(0xA52A2A)},
    {u"burlywood", Rgb(0xDEB887)},
    {u"cadetblue", Rgb(0x5F9EA0)},
    {u"chartreuse", Rgb(0x7FFF00)},
    {u"chocolate", Rgb(0xD2691E)},
    {u"coral", Rgb(0xFF7F50)},
    {u"cornflowerblue", Rgb(0x6495ED)},
    {u"cornsilk", Rgb(0xFFF8DC)},
    {u"crimson", Rgb(0xDC143C)},
    {u"cyan", Rgb(0x00FFFF)},
    {u"darkblue", Rgb(0x00008B)},
    {u"darkcyan", Rgb(0x008B8B)},
    {u"darkgoldenrod", Rgb(0xB8860B)},
    {u"darkgray", Rgb(0xA9A9A9)},
    {u"darkgreen", Rgb(0x006400)},
    {u"darkkhaki", Rgb(0xBDB76B)},
    {u"darkmagenta", Rgb(0x8B008B)},
    {u"darkolivegreen", Rgb(0x556B2F)},
    {u"darkorange", Rgb(0xFF8C00)},
    {u"darkorchid", Rgb(0x9932CC)},
    {u"darkred", Rgb(0x8B0000)},
    {u"darksalmon", Rgb(0xE9967A)},
    {u"darkseagreen", Rgb(0x8FBC8F)},
    {u"darkslateblue", Rgb(0x483D8B)},
    {u"darkslategray", Rgb(0x2F4F4F)},
    {u"darkturquoise", Rgb(0x00CED1)},
    {u"darkviolet", Rgb(0x9400D3)},
    {u"deeppink", Rgb(0xFF1493)},
    {u"deepskyblue", Rgb(0x00BFFF)},
    {u"dimgray", Rgb(0x696969)},
    {u"dodgerblue", Rgb(0x1E90FF)},
    {u"firebrick", Rgb(0xB22222)},
    {u"floralwhite", Rgb(0xFFFAF0)},
    {u"forestgreen", Rgb(0x228B22)},
    {u"fuchsia", Rgb(0xFF00FF)},
    {u"gainsboro", Rgb(0xDCDCDC)},
    {u"ghostwhite", Rgb(0xF8F8FF)},
    {u"gold", Rgb(0xFFD700)},
    {u"goldenrod", Rgb(0xDAA520)},
    {u"gray", Rgb(0x808080)},
    {u"green", Rgb(0x008000)},
    {u"greenyellow", Rgb(0xADFF2F)},
    {u"honeydew", Rgb(0xF0FFF0)},
    {u"hotpink", Rgb(0xFF69B4)},
    {u"indianred", Rgb(0xCD5C5C)},
    {u"indigo", Rgb(0x4B0082)},
    {u"ivory", Rgb(0xFFFFF0)},
    {u"khaki", Rgb(0xF0E68C)},
    {u"lavender", Rgb(0xE6E6FA)},
    {u"lavenderblush", Rgb(0xFFF0F5)},
    {u"lawngreen", Rgb(0x7CFC00)},
    {u"lemonchiffon", Rgb(0xFFFACD)},
    {u"lightblue", Rgb(0xADD8E6)},
    {u"lightcoral", Rgb(0xF08080)},
    {u"lightcyan", Rgb(0xE0FFFF)},
    {u"lightgoldenrodyellow", Rgb(0xFAFAD2)},
    {u"lightgreen", Rgb(0x90EE90)},
    {u"lightgrey", Rgb(0xD3D3D3)},
    {u"lightpink", Rgb(0xFFB6C1)},
    {u"lightsalmon", Rgb(0xFFA07A)},
    {u"lightseagreen", Rgb(0x20B2AA)},
    {u"lightskyblue", Rgb(0x87CEFA)},
    {u"lightslategray", Rgb(0x778899)},
    {u"lightsteelblue", Rgb(0xB0C4DE)},
    {u"lightyellow", Rgb(0xFFFFE0)},
    {u"lime", Rgb(0x00FF00)},
    {u"limegreen", Rgb(0x32CD32)},
    {u"linen", Rgb(0xFAF0E6)},
    {u"magenta", Rgb(0xFF00FF)},
    {u"maroon", Rgb(0x800000)},
    {u"mediumaquamarine", Rgb(0x66CDAA)},
    {u"mediumblue", Rgb(0x0000CD)},
    {u"mediumorchid", Rgb(0xBA55D3)},
    {u"mediumpurple", Rgb(0x9370DB)},
    {u"mediumseagreen", Rgb(0x3CB371)},
    {u"mediumslateblue", Rgb(0x7B68EE)},
    {u"mediumspringgreen", Rgb(0x00FA9A)},
    {u"mediumturquoise", Rgb(0x48D1CC)},
    {u"mediumvioletred", Rgb(0xC71585)},
    {u"midnightblue", Rgb(0x191970)},
    {u"mintcream", Rgb(0xF5FFFA)},
    {u"mistyrose", Rgb(0xFFE4E1)},
    {u"moccasin", Rgb(0xFFE4B5)},
    {u"navajowhite", Rgb(0xFFDEAD)},
    {u"navy", Rgb(0x000080)},
    {u"oldlace", Rgb(0xFDF5E6)},
    {u"olive", Rgb(0x808000)},
    {u"olivedrab", Rgb(0x6B8E23)},
    {u"orange", Rgb(0xFFA500)},
    {u"orangered", Rgb(0xFF4500)},
    {u"orchid", Rgb(0xDA70D6)},
    {u"palegoldenrod", Rgb(0xEEE8AA)},
    {u"palegreen", Rgb(0x98FB98)},
    {u"paleturquoise", Rgb(0xAFEEEE)},
    {u"palevioletred", Rgb(0xDB7093)},
    {u"papayawhip", Rgb(0xFFEFD5)},
    {u"peachpuff", Rgb(0xFFDAB9)},
    {u"peru", Rgb(0xCD853F)},
    {u"pink", Rgb(0xFFC0CB)},
    {u"plum", Rgb(0xDDA0DD)},
    {u"powderblue", Rgb(0xB0E0E6)},
    {u"purple", Rgb(0x800080)},
    {u"red", Rgb(0xFF0000)},
    {u"rosybrown", Rgb(0xBC8F8F)},
    {u"royalblue", Rgb(0x4169E1)},
    {u"saddlebrown", Rgb(0x8B4513)},
    {u"salmon", Rgb(0xFA8072)},
    {u"sandybrown", Rgb(0xF4A460)},
    {u"seagreen", Rgb(0x2E8B57)},
    {u"seashell", Rgb(0xFFF5EE)},
    {u"sienna", Rgb(0xA0522D)},
    {u"silver", Rgb(0xC0C0C0)},
    {u"skyblue", Rgb(0x87CEEB)},
    {u"slateblue", Rgb(0x6A5ACD)},
    {u"slategray", Rgb(0x708090)},
    {u"snow", Rgb(0xFFFAFA)},
    {u"springgreen", Rgb(0x00FF7F)},
    {u"steelblue", Rgb(0x4682B4)},
    {u"tan", Rgb(0xD2B48C)},
    {u"teal", Rgb(0x008080)},
    {u"thistle", Rgb(0xD8BFD8)},
    {u"tomato", Rgb(0xFF6347)},
    {u"turquoise", Rgb(0x40E0D0)},
    {u"violet", Rgb(0xEE82EE)},
    {u"wheat", Rgb(0xF5DEB3)},
    {u"white", Rgb(0xFFFFFF)},
    {u"whitesmoke", Rgb(0xF5F5F5)},
    {u"yellow", Rgb(0xFFFF00)},
    {u"yellowgreen", Rgb(0x9ACD32)},
};

// One colour component from up to two digits at pos of digits.
BYTE Component(std::u16string_view digits, size_t pos) {
  // The digits must already have passed IsHexDigitChar, since HexValue is negative for other
  // characters. With "abc", pos 0 gives 10 * 16 + 11 = 171, pos 2 finds only "c" and gives 12, and
  // pos 4 lies past the end and gives 0.
  if (pos >= digits.size()) return 0;
  if (pos + 1 >= digits.size()) return static_cast<BYTE>(HexValue(digits[pos]));
  return static_cast<BYTE>(HexValue(digits[pos]) * 16 + HexValue(digits[pos + 1]));
}

void AppendHexByte(CString& text, BYTE value) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  // High half first: 0x0C becomes "0" and then "C", so small values keep their leading zero.
  text += kDigits[value >> 4];
  text += kDigits[value & 15];
}

}  // namespace

// The array is declared with the header's kNamedColorCount, so a new keyword needs that count
// raised too: an extra entry does not compile, and a missing one would leave a null name at the
// end.
const NamedColor* NamedColorTable() { return kNamedColors; }

bool IsHexDigitChar(char16_t c) { return HexValue(c) >= 0; }

bool LookupColorName(const CString& text, HTMLColor& color) {
  color = HTMLColor{};
  if (text.IsEmpty() || text[0] == u'#') return false;
  // The table is lower case and the caller's text is const, so a copy is folded. The view below
  // points into that copy, which must stay alive and unchanged during the search.
  CString lower = text;
  lower.MakeLower();
  const std::u16string_view name = lower.View();
  const NamedColor* end = kNamedColors + kNamedColorCount;
  // The binary search needs the table in ascending order of code units; an entry out of place
  // could make names unfindable.
  const NamedColor* found = std::lower_bound(
      kNamedColors, end, name,
      [](const NamedColor& entry, std::u16string_view key) { return std::u16string_view(entry.name) < key; });
  // lower_bound gives the first entry not less than the key, which need not be a match:
  // "lightgray" lands on "lightgreen" and is refused here. A key past "yellowgreen" gives end,
  // which must be tested before found is read.
  if (found == end || name != found->name) return false;
  color = found->color;
  return true;
}

bool ParseHTMLColor(CString& text, HTMLColor& color) {
  color = HTMLColor{};
  if (text.IsEmpty()) return false;
  if (LookupColorName(text, color)) return true;
  int start = 0;
  while (start < text.GetLength() && text[start] == u'#') ++start;
  // The whole rest is checked, not just the six digits used, so "#1234567" passes and "#123456g"
  // fails. Replacements happen along the way, so a text refused at a later character keeps the
  // zeros already written.
  for (int i = start; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'o' || c == u'O') {
      text.SetAt(i, u'0');
    } else if (!IsHexDigitChar(c)) {
      return false;
    }
  }
  // Taken only after the loop, as SetAt may change the buffer and the digits must show the new
  // zeros. A start equal to the length gives an empty view, so marks alone yield black.
  const std::u16string_view digits = text.View().substr(start, 6);
  color.red = Component(digits, 0);
  color.green = Component(digits, 2);
  color.blue = Component(digits, 4);
  color.unset = 0;
  return true;
}

void FormatHTMLColor(const HTMLColor& color, CString& text) {
  if (color.unset) {
    text.Empty();
    return;
  }
  FormatHTMLColorAlways(color, text);
}

void FormatHTMLColorAlways(const HTMLColor& color, CString& text) {
  text = u"#";
  AppendHexByte(text, color.red);
  AppendHexByte(text, color.green);
  AppendHexByte(text, color.blue);
}

// Unlike ParseHTMLColor, this takes white space around the colour but neither names nor a letter
// "o"; hashCount is written only on success.
bool IsHexColorText(const CString& text, int& hashCount) {
  const std::u16string_view view = text.View();
  size_t i = 0;
  while (i < view.size() && IsAsciiSpace(view[i])) ++i;
  size_t hashes = 0;
  // Stops after two marks, so the third in "###fff" meets the digit loop, which counts 0 digits,
  // and the text fails.
  while (i < view.size() && view[i] == u'#' && hashes < 2) {
    ++hashes;
    ++i;
  }
  const size_t first = i;
  while (i < view.size() && IsHexDigitChar(view[i])) ++i;
  const size_t digits = i - first;
  while (i < view.size() && IsAsciiSpace(view[i])) ++i;
  // i falls short of the end when something follows the digits and spaces, as the last "f" in "#ff
  // f".
  if (hashes == 0 || digits == 0 || digits > 6 || i != view.size()) return false;
  hashCount = static_cast<int>(hashes);
  return true;
}
