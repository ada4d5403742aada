#include "SiteManager/net_progress.h"

#include <utility>

namespace {

class SilentEntry final : public NetProgressEntry {
 public:
  void SetProgress(long long, long long) override {}
  bool IsCancelled() override { return false; }
};

class SilentHost final : public NetProgressHost {
 public:
  std::unique_ptr<NetProgressEntry> Open(const CString&, const CString&, bool) override {
    return std::make_unique<SilentEntry>();
  }
  bool SetShowFlag(bool show) override { return std::exchange(shown_, show); }
  void Pump() override {}

 private:
  bool shown_ = false;
};

SilentHost& Silent() {
  static SilentHost host;
  return host;
}

NetProgressHost* installed = nullptr;

}  // namespace

NetProgressHost& GetNetProgressHost() { return installed ? *installed : Silent(); }

NetProgressHost* SetNetProgressHost(NetProgressHost* host) {
  NetProgressHost* former = installed;
  installed = host;
  return former;
}
