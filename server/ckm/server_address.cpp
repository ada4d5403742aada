/*
 * Converts a publishing server's address between its service form and its short link form, and
 * swaps a host name for its numeric address. Both conversions rewrite the caller's text in place
 * and use the same constants for prefix, port, path and suffix, so a default that one fills in is
 * one the other leaves out. Resolving works on the service form, since it parses the text as it
 * stands.
 */
#include "server/ckm/server_address.h"

#include <string>

#include "platform/base/strings/ascii_case.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/verir_utils.h"

namespace {

constexpr char kLinkPrefix[] = "connect:";
constexpr char kDefaultPort[] = "8900";
constexpr char kDefaultPath[] = "/quillory/ckm";
constexpr char kServiceSuffix[] = "/ckm";

std::string PortText(const QVVerIR::URI& uri) { return uri.GetPort() ? std::to_string(uri.GetPort()) : std::string(); }

}  // namespace

void ConnectLinkToServiceAddress(CString& text) {
  std::string link = pl::ToUtf8(text.View());
  if (!StartsWithAsciiNoCase(link, kLinkPrefix)) return;
  // Unescaping comes before parsing, so an escaped colon counts: "connect:host%3A8080" becomes
  // "host:8080" and the port is found.
  std::string rest = QVVerIR::URI::Unescape(link.substr(std::char_traits<char>::length(kLinkPrefix)));
  // Added before parsing, because in a bare "host:99" the host would stand where a URI has its
  // scheme.
  if (!StartsWithAsciiNoCase(rest, "http://") && !StartsWithAsciiNoCase(rest, "https://")) rest = "https://" + rest;
  QVVerIR::URI uri(rest);
  // A port of 0 means that none was given, as in PortText.
  if (!uri.GetPort()) uri.SetAuthority(uri.GetAuthority() + ":" + kDefaultPort);
  std::string path = uri.GetPath();
  if (path.empty()) {
    path = kDefaultPath;
  } else {
    // "/x/" becomes "/x" and then "/x/ckm". A lone "/" becomes "/ckm" and not the default path,
    // since emptiness was tested before the slash went.
    if (path.back() == '/') path.pop_back();
    if (path.size() < 4 || path.compare(path.size() - 4, 4, kServiceSuffix) != 0) path += kServiceSuffix;
  }
  uri.SetPath(path);
  text = CString(pl::FromUtf8(uri.ToString()));
}

void ServiceAddressToConnectLink(CString& text) {
  const QVVerIR::URI uri(pl::ToUtf8(text.View()));
  std::string link = kLinkPrefix;
  if (uri.GetScheme() != "https" && !uri.GetScheme().empty()) link += uri.GetScheme() + "://";
  link += uri.GetHost();
  const std::string port = PortText(uri);
  if (port != kDefaultPort && !port.empty()) link += ":" + port;
  if (uri.GetPath() != "/quillory" && uri.GetPath() != kDefaultPath) link += uri.GetPath();
  text = CString(pl::FromUtf8(link));
}

bool ResolveServerAddress(const CString& address, QVVerIR::URI& resolved) {
  resolved = QVVerIR::URI(pl::ToUtf8(address.View()));
  std::string numeric;
  if (resolved.GetHost().empty() || !QVVerIR::Utils::ResolveHost(resolved.GetHost(), numeric)) return false;
  std::string authority = numeric;
  if (resolved.GetPort()) authority += ":" + PortText(resolved);
  return resolved.SetAuthority(authority);
}
