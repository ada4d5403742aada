/*
 * Appends text and colours to the caller's string in the form the XML files use.
 */
#include "printer/driver/document/xml_text.h"

namespace {

constexpr char16_t kLowerHex[] = u"0123456789abcdef";
constexpr char16_t kUpperHex[] = u"0123456789ABCDEF";

const char16_t* Entity(char16_t unit) {
  switch (unit) {
    case u'"': return u"&quot;";
    case u'&': return u"&amp;";
    case u'\'': return u"&apos;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    default: return nullptr;
  }
}

}  // namespace

void AppendEscapedXml(std::u16string& out, std::u16string_view text) {
  for (const char16_t unit : text) {
    if (const char16_t* entity = Entity(unit)) {
      out += entity;
    } else if (unit < 32 || unit > 126) {
      out += u"&#x";
      // Four digits hold any 16-bit unit. They are produced lowest first and read back in reverse:
      // 0xE9 becomes "&#xe9;". The count test gives unit 0 its one digit.
      char16_t digits[4];
      int count = 0;
      for (unsigned value = unit; value != 0 || count == 0; value >>= 4) digits[count++] = kLowerHex[value & 0xF];
      while (count > 0) out += digits[--count];
      out += u';';
    } else {
      out += unit;
    }
  }
}

void AppendHexColor(std::u16string& out, std::uint32_t colour) {
  // Leading zeros stay: 0xFF0000 becomes "00FF0000".
  for (int shift = 28; shift >= 0; shift -= 4) out += kUpperHex[colour >> shift & 0xF];
}
