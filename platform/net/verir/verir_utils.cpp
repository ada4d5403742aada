/*
 * Resolves host names through the system resolver and reads the proxy settings from the
 * environment. LookupHost bounds its wait by running the lookup in a separate thread, while
 * ResolveHost blocks until the resolver answers. The proxy text is built from the same settings
 * structure that the other overload returns, so both agree on whether a proxy is in use.
 */
#include "platform/net/verir/verir_utils.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "platform/net/verir/uri.h"

namespace QVVerIR {
namespace {

// An empty lower-case variable counts as unset and falls through to the upper-case one. The result
// can still be null or empty, so callers test it.
const char* Environment(const char* lower, const char* upper) {
  const char* value = std::getenv(lower);
  return value && *value ? value : std::getenv(upper);
}

bool LookupNow(const std::string& host, HostEntry& entry) {
  addrinfo hints{};
  // Naming one socket type keeps the resolver from listing the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  char text[NI_MAXHOST];
  // The resolver puts the canonical name on the first result only.
  if (found->ai_canonname) entry.officialName = found->ai_canonname;
  if (getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
    entry.address = text;
  // The other names the resolver reports the address under.
  for (const addrinfo* each = found; each; each = each->ai_next) {
    // NI_NAMEREQD makes an address without a name fail here; otherwise its numeric text would be
    // listed as an alias.
    if (getnameinfo(each->ai_addr, each->ai_addrlen, text, sizeof text, nullptr, 0, NI_NAMEREQD) != 0) continue;
    const std::string name = text;
    if (name != entry.officialName && name != host &&
        std::find(entry.aliases.begin(), entry.aliases.end(), name) == entry.aliases.end())
      entry.aliases.push_back(name);
  }
  freeaddrinfo(found);
  return true;
}

}  // namespace

bool Utils::LookupHost(const std::string& host, HostEntry& entry, int timeoutMs) {
  // The resolver cannot be interrupted: a slow lookup goes on in a thread
  // of its own, which owns what it fills, and the caller stops waiting.
  auto result = std::make_shared<std::promise<std::pair<bool, HostEntry>>>();
  std::future<std::pair<bool, HostEntry>> answer = result->get_future();
  // The thread captures host and the promise by value, so both outlive a caller that has already
  // given up.
  std::thread([host, result] {
    HostEntry found;
    const bool ok = LookupNow(host, found);
    result->set_value({ok, std::move(found)});
  }).detach();
  if (answer.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) return false;
  std::pair<bool, HostEntry> got = answer.get();
  // The entry is written only on success; after a timeout or a failed lookup the caller's entry is
  // as it was.
  if (got.first) entry = std::move(got.second);
  return got.first;
}

bool Utils::IsIPv4Address(const std::string& host) {
  in_addr address{};
  // inet_pton wants all four decimal parts, so "127.1" is refused.
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

HttpProxySettings Utils::GetHttpProxySettings() {
  HttpProxySettings settings;
  const char* proxy = Environment("http_proxy", "HTTP_PROXY");
  if (!proxy || !*proxy) return settings;
  URI uri;
  if (!URI::UnknownToURI(proxy, uri, "http") || uri.GetHost().empty()) return settings;
  settings.enabled = true;
  settings.host = uri.GetHost();
  // A port of 0 from the URI becomes 80.
  settings.port = uri.GetPort() ? uri.GetPort() : 80;
  if (const char* bypass = Environment("no_proxy", "NO_PROXY")) settings.bypass = bypass;
  return settings;
}

bool Utils::GetHttpProxySettings(std::string& proxyInfo) {
  const HttpProxySettings settings = GetHttpProxySettings();
  if (!settings.enabled) return false;
  // A host containing colons is bracketed to keep them apart from the port's: "::1" with port 3128
  // gives "[::1]:3128".
  const bool literal6 = settings.host.find(':') != std::string::npos;
  proxyInfo = (literal6 ? "[" + settings.host + "]" : settings.host) + ":" + std::to_string(settings.port);
  if (!settings.bypass.empty()) proxyInfo += ";" + settings.bypass;
  return true;
}

bool Utils::ResolveHost(const std::string& host, std::string& address) {
  std::string name = host;
  // getaddrinfo takes IPv6 literals without brackets, so "[::1]" is looked up as "::1". The size
  // test leaves "[]" as it is.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  char text[NI_MAXHOST];
  bool ok = getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0;
  freeaddrinfo(found);
  if (ok) address = text;
  return ok;
}

}  // namespace QVVerIR
