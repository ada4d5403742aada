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
  // The first address of host in numeric form; false when it has none.
  static bool ResolveHost(const std::string& host, std::string& address);
};

}  // namespace QVVerIR
