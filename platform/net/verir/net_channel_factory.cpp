/*
 * Looks up the maker of a channel by kind name and runs it. Lookup and registration share one
 * process-wide table, which starts with four kinds and is guarded by a mutex, so both may be
 * called from several threads.
 */
#include "platform/net/verir/net_channel_factory.h"

#include <map>
#include <mutex>

#include "platform/net/verir/dav_channel.h"
#include "platform/net/verir/ftp_channel.h"
#include "platform/net/verir/lan_channel.h"
#include "platform/net/verir/sftp_channel.h"

namespace QVVerIR {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, NetChannelFactory::Maker> makers{
      {"NetIOLAN", [] { return static_cast<NetChannel*>(new LanChannel()); }},
      {"NetIOFTP", [] { return static_cast<NetChannel*>(new FtpChannel()); }},
      {"NetIOSFTP", [] { return static_cast<NetChannel*>(new SftpChannel()); }},
      {"NetIODAV", [] { return static_cast<NetChannel*>(new DavChannel()); }},
  };
};

// Built on first use, so registerKind works even when called while other static objects are still
// being set up.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

NetChannel* NetChannelFactory::createNetChannel(const std::string& kind) {
  Maker maker;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.makers.find(kind);
    if (found == registry.makers.end()) return nullptr;
    maker = found->second;
  }
  // Runs on a copy after the mutex is released, so a maker may itself call the factory without
  // deadlock.
  return maker();
}

void NetChannelFactory::registerKind(const std::string& kind, Maker maker) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.makers[kind] = std::move(maker);
}

}  // namespace QVVerIR
