#include "platform/net/verir/verir_utils.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstdlib>

#include "platform/net/verir/uri.h"

namespace QVVerIR {
namespace {

const char* Environment(const char* lower, const char* upper) {
  const char* value = std::getenv(lower);
  return value && *value ? value : std::getenv(upper);
}

}  // namespace

HttpProxySettings Utils::GetHttpProxySettings() {
  HttpProxySettings settings;
  const char* proxy = Environment("http_proxy", "HTTP_PROXY");
  if (!proxy || !*proxy) return settings;
  URI uri;
  if (!URI::UnknownToURI(proxy, uri, "http") || uri.GetHost().empty()) return settings;
  settings.enabled = true;
  settings.host = uri.GetHost();
  settings.port = uri.GetPort() ? uri.GetPort() : 80;
  if (const char* bypass = Environment("no_proxy", "NO_PROXY")) settings.bypass = bypass;
  return settings;
}

bool Utils::GetHttpProxySettings(std::string& proxyInfo) {
  const HttpProxySettings settings = GetHttpProxySettings();
  if (!settings.enabled) return false;
  const bool literal6 = settings.host.find(':') != std::string::npos;
  proxyInfo = (literal6 ? "[" + settings.host + "]" : settings.host) + ":" + std::to_string(settings.port);
  if (!settings.bypass.empty()) proxyInfo += ";" + settings.bypass;
  return true;
}

bool Utils::ResolveHost(const std::string& host, std::string& address) {
  std::string name = host;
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
