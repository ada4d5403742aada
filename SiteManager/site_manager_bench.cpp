// Site lookups among 40 sites: a page's own address asked again and again
// (a cache hit), 50 addresses in turn (all hits), and 51 in turn, where
// the least recently used one is always the one asked next (all misses:
// every lookup walks the site list). And the sites at 100 addresses of one
// host, its name resolved for each address or once for them all, as a
// publishing server's sites are matched with the user's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/resolved_host_names.h"
#include "SiteManager/site_manager.h"
#include "platform/base/strings/utf.h"

namespace {

constexpr int kSites = 40;

std::vector<CString> Addresses(int count) {
  static bool made = false;
  if (!made) {
    for (int i = 0; i < kSites; ++i) {
      CSiteInfo site;
      site.m_RootURL = CString(pl::FromUtf8("http://www.example.test/s" + std::to_string(i) + "/"));
      site.m_LocalDirectory = CString(pl::FromUtf8("C:\\sites\\s" + std::to_string(i) + "\\"));
      CSites::Get().Add(std::move(site));
    }
    made = true;
  }
  std::vector<CString> addresses;
  for (int i = 0; i < count; ++i)
    addresses.emplace_back(pl::FromUtf8("http://www.example.test/s" + std::to_string(i % kSites) + "/d/p" +
                                        std::to_string(i) + ".htm?q=" + std::to_string(i)));
  return addresses;
}

void Lookups(benchmark::State& state) {
  const std::vector<CString> addresses = Addresses(static_cast<int>(state.range(0)));
  CZSiteManager& manager = CZSiteManager::GetInstance();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(manager.GetSiteForURL(addresses[next]));
    if (++next == addresses.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Lookups)->Arg(1)->Arg(50)->Arg(51);

void SitesAtAddressesOfOneHost(benchmark::State& state) {
  const bool once = state.range(0) != 0;
  CZSiteManager& manager = CZSiteManager::GetInstance();
  for (auto _ : state) {
    ResolvedHostNames names;
    for (int i = 0; i < 100; ++i) {
      std::vector<SiteRelation> found;
      const CString address(pl::FromUtf8("http://localhost/s" + std::to_string(i) + "/"));
      manager.FindSitesForURL(address, found, true, true, once ? &names : nullptr);
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetLabel(once ? "resolved once" : "resolved for each");
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(SitesAtAddressesOfOneHost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
