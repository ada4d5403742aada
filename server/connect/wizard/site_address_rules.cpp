/*
 * Parses a typed site address, finds the folder that serves as the site's root and derives a free
 * site name from a page title. The functions keep no state: pages are fetched through the caller's
 * function and names are compared with the caller's site list. The port is checked on the raw
 * text, apart from the parsed address.
 */
#include "server/connect/wizard/site_address_rules.h"

#include <cwctype>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/format.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

namespace {

constexpr int kMaxNameLength = 50;
constexpr UINT kUntitledText = 2044;

// The port text of the address's authority; empty when it names none.
std::u16string PortText(std::u16string_view text) {
  const size_t scheme = text.find(u"://");
  const size_t start = scheme == std::u16string_view::npos ? 0 : scheme + 3;
  const size_t end = text.find_first_of(u"/?#", start);
  // With no "/", "?" or "#" the end is npos, which as a length takes all the rest.
  std::u16string_view authority = text.substr(start, end == std::u16string_view::npos ? end : end - start);
  const size_t at = authority.rfind(u'@');
  // A user name and password may contain a colon, so everything through the last "@" goes before
  // the port is looked for.
  if (at != std::u16string_view::npos) authority.remove_prefix(at + 1);
  const size_t bracket = authority.rfind(u']');
  const size_t colon = authority.rfind(u':');
  // A colon before the closing bracket belongs to an IPv6 host: "[::1]" has no port, "[::1]:8080"
  // has 8080.
  if (colon == std::u16string_view::npos || (bracket != std::u16string_view::npos && colon < bracket)) return {};
  return std::u16string(authority.substr(colon + 1));
}

bool IsValidPort(const std::u16string& port) {
  if (port.empty()) return true;
  int number = 0;
  for (const char16_t c : port) {
    if (c < u'0' || c > u'9') return false;
    number = number * 10 + (c - u'0');
    // Checked at each digit, so a long digit string is refused before the number can overflow.
    if (number > 65535) return false;
  }
  // Writing the number back catches leading zeros: "080" is read as 80 and "80" differs from the
  // text.
  return std::to_string(number) == pl::ToUtf8(port);
}

// 403 counts as found: the page is refused, but the address is taken to exist.
bool Found(int status) { return status == 200 || status == 403; }

bool NameTaken(const CSites& sites, const CSiteInfo* self, const CString& name) {
  for (int i = 0; i < sites.GetCount(); ++i) {
    const CSiteInfo* site = sites.GetAt(i);
    if (site != self && site->m_SiteName.CompareNoCase(name) == 0) return true;
  }
  return false;
}

}  // namespace

TypedAddress ReadTypedAddress(const CString& typed) {
  CString trimmed = typed;
  trimmed.Trim();
  TypedAddress address;
  address.text = trimmed;
  // Set before the parse can return early, so the port verdict holds for unparsable text too.
  address.portValid = IsValidPort(PortText(trimmed.View()));
  QVVerIR::URI uri;
  if (!QVVerIR::URI::UnknownToURI(pl::ToUtf8(trimmed.View()), uri, "http")) return address;
  address.text = CString(pl::FromUtf8(uri.ToString()));
  address.scheme = CString(pl::FromUtf8(uri.GetScheme()));
  address.scheme.MakeLower();
  address.hasHost = !uri.GetHost().empty();
  return address;
}

SiteRootProbe ProbeSiteRoot(const CString& address, const PageFetch& fetch) {
  SiteRootProbe probe;
  probe.root = address;
  if (address.Right(1) == u"/") return probe;
  probe.fetched = true;
  // status and body end up describing the last fetch made, here the folder's unless the page is
  // tried below.
  probe.status = fetch(address + u"/", probe.body);
  if (Found(probe.status)) {
    probe.root += u"/";
    return probe;
  }
  if (probe.status == 401) return probe;
  // Drops what the folder attempt returned, so it cannot pass for the page's text.
  probe.body.Empty();
  probe.status = fetch(address, probe.body);
  if (Found(probe.status)) {
    probe.startPage = address;
    // Cuts after the last "/": host/docs/a.htm gives the root host/docs/ and keeps the full
    // address as start page.
    probe.root = address.Left(address.ReverseFind(u'/') + 1);
  } else {
    probe.root += u"/";
  }
  return probe;
}

CString SiteNameFromTitle(const CString& title, const CSites& sites, const CSiteInfo* self) {
  CString name = title;
  name.Trim();
  CString untitled;
  untitled.LoadString(kUntitledText);
  if (name.IsEmpty() || name == untitled) return sites.MakeUniqueSiteName(CString());
  if (name.GetLength() > kMaxNameLength) name = name.Left(kMaxNameLength);
  const CString base = name;
  // The number is added to the base and not to the last attempt: "News", "News 1", "News 2".
  for (int number = 1; NameTaken(sites, self, name); ++number) name = base + pl::Format(u" %d", number);
  return name;
}
