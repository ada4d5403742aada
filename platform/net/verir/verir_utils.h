// Host look-up and the proxy the environment asks for (http_proxy,
// HTTP_PROXY and no_proxy, as the desktop's other programs read them).
#pragma once

#include <string>

namespace QVVerIR {

struct HttpProxySettings {
  bool enabled = false;
  std::string host;
  int port = 0;
  std::string bypass;  // the no_proxy list as it stands
};

class Utils {
 public:
  static HttpProxySettings GetHttpProxySettings();
  // The same as the "ProxyInfo" option's text: "host:port", followed by
  // ";" and the bypass list when there is one. False when no proxy is set.
  static bool GetHttpProxySettings(std::string& proxyInfo);
  // The first address of host in numeric form; false when it has none.
  static bool ResolveHost(const std::string& host, std::string& address);
};

}  // namespace QVVerIR
