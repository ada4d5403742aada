/*
 * Splits an http or https URL by narrowing string views over the caller's text: the scheme first,
 * then the authority, then the object behind it. The user part is cut from the front of the
 * authority and the port from its end. The outputs get their failure values at the start and their
 * real ones only after the last check, so a failed call never leaves a half-parsed result.
 */
#include "platform/net/internet_url.h"

#include <string_view>

#include "platform/base/strings/ascii_case.h"

namespace {

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsSchemeCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.';
}

// A server name may not hold blanks, controls or the characters that end or
// structure an authority.
bool IsValidServer(std::u16string_view server) {
  if (server.empty()) return false;
  // A bracketed IPv6 literal needs only its closing bracket and something between; the loop below
  // would refuse the brackets.
  if (server.front() == u'[') return server.size() > 2 && server.back() == u']';
  for (char16_t c : server) {
    if (c <= u' ' || c == 0x7F || c == u'[' || c == u']' || c == u'\\' || c == u'%') return false;
  }
  return true;
}

}  // namespace

BOOL AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject, INTERNET_PORT& nPort) {
  dwServiceType = AFX_INET_SERVICE_UNK;
  strServer.Empty();
  strObject.Empty();
  nPort = INTERNET_INVALID_PORT_NUMBER;
  if (!pstrURL) return FALSE;
  std::u16string_view url(pstrURL);

  const size_t colon = url.find(u':');
  // colon + 1 is at most the length, so substr cannot throw: "http:" gives an empty view, which
  // differs from "//".
  if (colon == std::u16string_view::npos || colon == 0 || url.substr(colon + 1, 2) != u"//") return FALSE;
  const std::u16string_view scheme = url.substr(0, colon);
  for (char16_t c : scheme) {
    if (!IsSchemeCharacter(c)) return FALSE;
  }
  DWORD service;
  INTERNET_PORT port;
  if (EqualsAsciiNoCase(scheme, u"http")) {
    service = AFX_INET_SERVICE_HTTP;
    port = INTERNET_DEFAULT_HTTP_PORT;
  } else if (EqualsAsciiNoCase(scheme, u"https")) {
    service = AFX_INET_SERVICE_HTTPS;
    port = INTERNET_DEFAULT_HTTPS_PORT;
  } else {
    return FALSE;
  }

  std::u16string_view rest = url.substr(colon + 3);
  const size_t authorityEnd = rest.find_first_of(u"/?#");
  std::u16string_view authority = rest.substr(0, authorityEnd);
  std::u16string_view object = authorityEnd == std::u16string_view::npos ? u"" : rest.substr(authorityEnd);
  if (const size_t fragment = object.find(u'#'); fragment != std::u16string_view::npos) {
    object = object.substr(0, fragment);
  }
  // The last '@' counts, so "u:p@q@host" leaves "host". This precedes the port search, which would
  // otherwise stop at the colon before the password.
  if (const size_t at = authority.rfind(u'@'); at != std::u16string_view::npos) authority = authority.substr(at + 1);

  if (authority.empty()) return FALSE;
  size_t portSearchFrom = 0;
  if (authority.front() == u'[') {
    // Colons inside the brackets belong to the address: in "[::1]:8080" the search starts at index
    // 4 and finds the port's colon at 5.
    portSearchFrom = authority.find(u']');
    if (portSearchFrom == std::u16string_view::npos) return FALSE;
  }
  std::u16string_view server = authority;
  if (const size_t portColon = authority.find(u':', portSearchFrom); portColon != std::u16string_view::npos) {
    server = authority.substr(0, portColon);
    const std::u16string_view digits = authority.substr(portColon + 1);
    // "host:" with nothing behind the colon keeps the scheme's default port.
    if (!digits.empty()) {
      unsigned value = 0;
      for (char16_t c : digits) {
        if (!IsAsciiDigit(c)) return FALSE;
        value = value * 10 + (c - u'0');
        // Tested after each digit, so value never grows past 655359 and cannot overflow however
        // long the digits are.
        if (value > 65535) return FALSE;
      }
      if (value == 0) return FALSE;
      port = static_cast<INTERNET_PORT>(value);
    }
  }
  if (!IsValidServer(server)) return FALSE;

  dwServiceType = service;
  strServer = CString(server);
  if (object.empty() || object.front() != u'/') {
    strObject = u"/";
    strObject.Append(object.data(), static_cast<int>(object.size()));
  } else {
    strObject = CString(object);
  }
  nPort = port;
  return TRUE;
}
