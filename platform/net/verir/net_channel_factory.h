// Makes channels by kind name. The local-folder and FTP kinds are known
// from the start; another protocol's channel joins with registerKind, so
// the callers' kind names stay the only thing they know.
#pragma once

#include <functional>
#include <string>

#include "platform/net/verir/net_channel.h"

namespace QVVerIR {

class NetChannelFactory {
 public:
  using Maker = std::function<NetChannel*()>;

  // A new channel, freed by NetChannel::destroy; null for an unknown kind.
  static NetChannel* createNetChannel(const std::string& kind);
  // Replaces an earlier maker of the same kind.
  static void registerKind(const std::string& kind, Maker maker);
};

}  // namespace QVVerIR
