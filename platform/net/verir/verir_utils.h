// Host look-up and the proxy the environment asks for (http_proxy,
// HTTP_PROXY and no_proxy, as the desktop's other programs read them).
#pragma once

#include <string>
#include <vector>

namespace QVVerIR {

struct HttpProxySettings {
  bool enabled = false;
  std::string host;
  int port = 0;
  std::string bypass;  // the no_proxy list as it stands
};

// What the host database says of a name: its official name, its alias
// names and its first address in numeric form.
struct HostEntry {
  std::string officialName;
  std::vector<std::string> aliases;
  std::string address;
};

class Utils {
 public:
  static HttpProxySettings GetHttpProxySettings();
  // The same as the "ProxyInfo" option's text: "host:port", followed by
  // ";" and the bypass list when there is one. False when no proxy is set.
  static bool GetHttpProxySettings(std::string& proxyInfo);
  // The first address of host in numeric form; false when it has none.
  static bool ResolveHost(const std::string& host, std::string& address);
  // The host's entry; false when the name does not resolve within the
  // time (the lookup itself is left to finish on its own).
  static bool LookupHost(const std::string& host, HostEntry& entry, int timeoutMs);
  // Dotted-decimal IPv4 text.
  static bool IsIPv4Address(const std::string& host);
};

}  // namespace QVVerIR
