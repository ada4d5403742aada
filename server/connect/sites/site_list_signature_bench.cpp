// The site list dialog's once-a-second change check: the signature of 200
// site definitions, a tenth of them managed, and 20 publishing servers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "server/connect/sites/site_list_rows.h"
#include "server/connect/sites/site_list_servers.h"

namespace {

constexpr int kSiteCount = 200;
constexpr int kServerCount = 20;

// Of a server entry the signature reads only the address, so the remaining methods give fixed
// answers that do no work.
class BenchServer : public SiteListServer {
 public:
  explicit BenchServer(int n)
      : id_(pl::FromUtf8(std::to_string(n))),
        address_(pl::FromUtf8("http://hub" + std::to_string(n) + ".example.test/ckm")) {}
  CString GetId() const override { return id_; }
  CString GetAddress() const override { return address_; }
  bool IsEnabled() const override { return true; }
  bool SetEnabled(bool, int) override { return true; }
  void ClearEnabledFlag() override {}
  CSiteInfo* FindLocalSite(const CString&) override { return nullptr; }

 private:
  CString id_;
  CString address_;
};

class BenchServers : public SiteListServers {
 public:
  BenchServers() {
    // Entries are numbered from 0 and their ids are the numbers as text, which is the form the
    // sites' server ids take below.
    for (int n = 0; n < kServerCount; ++n) entries_.push_back(std::make_unique<BenchServer>(n));
  }
  int GetCount() const override { return static_cast<int>(entries_.size()); }
  SiteListServer* GetAt(int index) const override { return entries_[static_cast<size_t>(index)].get(); }
  SiteListServer* FindServerById(const CString&) const override { return nullptr; }
  SiteListServer* FindServer(const CString&) const override { return nullptr; }
  void RemoveServer(SiteListServer*) override {}

 private:
  std::vector<std::unique_ptr<BenchServer>> entries_;
};

void BM_SiteListSignature(benchmark::State& state) {
  // This is the process-wide site list, so what is added here stays until RemoveAll at the end.
  CSites& sites = CSites::Get();
  for (int n = 0; n < kSiteCount; ++n) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = CString(pl::FromUtf8("Site " + std::to_string(n)));
    site->m_RootURL = CString(pl::FromUtf8("http://site" + std::to_string(n) + ".example.test/"));
    // Sites 0, 10, ... 190 get a server id, 20 of the 200. For these n % 20 is 0 or 10, so they
    // share the two ids "0" and "10".
    if (n % 10 == 0) site->m_AdminServerId = CString(pl::FromUtf8(std::to_string(n % kServerCount)));
    sites.AddSite(std::move(site));
  }
  const BenchServers servers;
  // Only this loop is timed, not the filling of the lists. DoNotOptimize keeps the otherwise
  // unused result from being optimized away.
  for (auto _ : state) benchmark::DoNotOptimize(BuildSiteListSignature(sites, &servers));
  // The rate is reported per site; the servers are not counted as items.
  state.SetItemsProcessed(state.iterations() * kSiteCount);
  // The library may call this function several times to settle the iteration count. Without
  // clearing, each further call would measure a list 200 sites longer.
  sites.RemoveAll();
}

}  // namespace

BENCHMARK(BM_SiteListSignature)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
