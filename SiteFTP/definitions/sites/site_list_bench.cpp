// Loading and saving a list of 200 sites, each with a full record (nodes,
// columns, lists, cloaking), on a registry of the benchmark's own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

constexpr int kSites = 200;

// Fills the shared site list with kSites sites and saves them, so that both benchmarks start with
// the same list in memory and in the registry. The destructor empties the list again for the next
// benchmark.
struct ScratchList {
  ScratchList() : scratch("ql-bench-sites") {
    setenv("QUILLORY_REGISTRY_DIR", (std::filesystem::path(scratch.path()) / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (std::filesystem::path(scratch.path()) / "config").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory Bench");
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    // Needed although nothing is stored yet: SaveToRegistry returns at once while the list is not
    // marked as loaded.
    sites.LoadFromRegistry();
    for (int i = 0; i < kSites; ++i) {
      CSiteInfo site;
      site.m_SiteName = CString(pl::FromUtf8("Site " + std::to_string(i)));
      site.m_LocalDirectory = CString(pl::FromUtf8("Z:\\sites\\site" + std::to_string(i) + "\\"));
      site.m_RootURL = u"http://example.test/";
      site.m_RemoteAccess.m_AccessType = kAccessFTP;
      site.m_RemoteAccess.m_Host = u"ftp.example.test";
      for (int n = 0; n < 4; ++n) {
        auto node = std::make_unique<SiteMapNodeInfo>();
        node->source = u"a.htm";
        node->parents = {CString(u"index.htm")};
        site.m_SiteMapNodes.push_back(std::move(node));
      }
      site.m_Reviewers = {CString(u"ann@example.test"), CString(u"bea@example.test")};
      site.m_CloakedDirs = {CString(u"Z:\\sites\\raw\\")};
      sites.Add(std::move(site));
    }
    // BM_LoadSiteList reads back what this call writes.
    sites.SaveToRegistry(0, false);
  }
  ~ScratchList() {
    CSites::Get().RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
  }
  pl::ScratchFolder scratch;
};

void BM_SaveSiteList(benchmark::State& state) {
  ScratchList list;
  // Mode 0 writes every site whatever its modified mark, so each pass does the same work.
  for (auto _ : state) CSites::Get().SaveToRegistry(0, false);
  state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(BM_SaveSiteList)->Unit(benchmark::kMillisecond);

void BM_LoadSiteList(benchmark::State& state) {
  ScratchList list;
  for (auto _ : state) {
    // Loading appends to the list, so without this the second pass would end with 400 sites.
    // Emptying is part of the measured time.
    CSites::Get().RemoveAll();
    benchmark::DoNotOptimize(CSites::Get().LoadFromRegistry());
  }
  // Counts sites instead of passes, so the reported rate is sites per second.
  state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(BM_LoadSiteList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
