/*
 * Builds a mailto link in two stages: IsPlainEmailAddress rejects whatever does not fit a narrow
 * pattern, then AdministratorMailto encodes the address, subject and body separately. The link's
 * own "?", "&" and "=" are added outside the encoding, so the same marks inside a value cannot end
 * it.
 */
#include "server/connect/wizard/administrator_mail.h"

#include <string>

#include "platform/base/strings/utf.h"

namespace {

constexpr int kMaxAddressLength = 254;

bool IsAlphaNumeric(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Letters, digits and a few marks; nothing that a mail program reads as a
// separator, a field or an escape.
bool IsPlainPart(std::u16string_view part, std::u16string_view marks) {
  // Also needed for front() and back() below, which require a non-empty view.
  if (part.empty()) return false;
  for (const char16_t c : part)
    if (!IsAlphaNumeric(c) && marks.find(c) == std::u16string_view::npos) return false;
  return part.front() != u'.' && part.back() != u'.';
}

CString PercentEncoded(const CString& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string encoded;
  // Works on UTF-8 bytes, so one character can give several escapes: a space becomes "%20", "é"
  // becomes "%C3%A9".
  for (const unsigned char byte : pl::ToUtf8(text.View())) {
    if (IsAlphaNumeric(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      encoded.push_back(byte);
    } else {
      encoded += {u'%', static_cast<char16_t>(kHex[byte >> 4]), static_cast<char16_t>(kHex[byte & 15])};
    }
  }
  return CString(encoded);
}

}  // namespace

bool IsPlainEmailAddress(const CString& address) {
  const std::u16string_view text = address.View();
  const size_t at = text.find(u'@');
  if (text.size() > kMaxAddressLength || at == std::u16string_view::npos || text.find(u'@', at + 1) != text.npos)
    return false;
  return IsPlainPart(text.substr(0, at), u"._+-") && IsPlainPart(text.substr(at + 1), u".-") &&
         text.substr(at + 1).find(u'.') != text.npos;
}

CString AdministratorMailto(const CString& address, const CString& subject, const CString& body) {
  if (!IsPlainEmailAddress(address)) return CString();
  return u"mailto:" + PercentEncoded(address) + u"?subject=" + PercentEncoded(subject) + u"&body=" +
         PercentEncoded(body);
}
