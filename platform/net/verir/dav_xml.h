// The XML of WebDAV: the multistatus answer of PROPFIND (and of LOCK's
// lock discovery) read into plain values, and the request bodies written.
// External entities and DTDs are never loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/verir/net_channel.h"

namespace QVVerIR {

struct DavResource {
  std::string path;  // the href's path, percent-decoded
  bool collection = false;
  int64_t size = -1;
  int64_t modified = 0;  // 100-ns units since 1601, 0 unknown
  int64_t created = 0;
  std::vector<NetLockInfo> locks;
};

// Null when the text is not a multistatus document.
std::optional<std::vector<DavResource>> ParseMultistatus(const std::string& xml);
// The active locks of a LOCK answer's lock discovery.
std::vector<NetLockInfo> ParseLockDiscovery(const std::string& xml);

std::string PropfindBody();
std::string LockDiscoveryBody();
std::string LockBody(const NetLockInfo& info);

// The path of an href, absolute URL or path, percent-decoded.
std::string HrefPath(const std::string& href);

}  // namespace QVVerIR
