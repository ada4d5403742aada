/*
 * Turns values into the text the settings file carries and back, with one byte formatter and one
 * digit reader shared by the e-mail and digest forms, high digit first.
 */
#include "server/admin/settings_file/settings_text.h"

#include <cstdio>

namespace {

int NibbleOf(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return 0;
}

CString HexByte(unsigned value) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
  return CString(digits);
}

}  // namespace

CString EscapeSettingsText(const CString& text) {
  // The ampersand must go first: replaced later, it would also hit the entities just inserted and
  // turn &lt; into &amp;lt;.
  CString out = text;
  out.Replace(u"&", u"&amp;");
  out.Replace(u"<", u"&lt;");
  out.Replace(u">", u"&gt;");
  out.Replace(u"\"", u"&quot;");
  out.Replace(u"'", u"&apos;");
  return out;
}

bool HexEncodeSettingsText(const CString& text, CString& out) {
  // Collected aside, so a refusal half way through has not yet changed out.
  CString coded;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] > 255) return false;
    coded += HexByte(text[i]);
  }
  out = coded;
  return true;
}

CString HexDecodeSettingsText(const CString& text) {
  CString out;
  // The pair 4a gives 4 * 16 + 10 = 74, the letter J.
  for (int i = 0; i + 1 < text.GetLength(); i += 2)
    out += static_cast<char16_t>(NibbleOf(text[i]) * 16 + NibbleOf(text[i + 1]));
  return out;
}

CString DigestToSettingsText(const unsigned char digest[16]) {
  bool zero = true;
  for (int i = 0; i < 16; ++i) zero = zero && digest[i] == 0;
  if (zero) return CString();
  CString out;
  for (int i = 0; i < 16; ++i) out += HexByte(digest[i]);
  return out;
}

bool DigestFromSettingsText(const CString& text, unsigned char digest[16]) {
  if (text.IsEmpty()) {
    for (int i = 0; i < 16; ++i) digest[i] = 0;
    return true;
  }
  if (text.GetLength() != 32) return false;
  for (int i = 0; i < 16; ++i)
    digest[i] = static_cast<unsigned char>(NibbleOf(text[2 * i]) * 16 + NibbleOf(text[2 * i + 1]));
  return true;
}
