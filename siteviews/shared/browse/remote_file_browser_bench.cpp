// One folder of 10,000 entries listed by the browser (a page and its lock
// file in every tenth pair), from a folder site so that the server's speed
// does not count.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_test_fixture.h"
#include "siteviews/shared/browse/remote_file_browser.h"

namespace {

constexpr int kBrowseBenchEntries = 10000;

void BM_ListFolderOfTenThousandEntries(benchmark::State& state) {
  auto server = std::make_unique<site_testing::SiteOnServer>("folder");
  server->site.hasSharedSettings = true;
  server->site.editableFolders = {CString(u"/")};
  for (int i = 0; i < kBrowseBenchEntries; ++i) {
    const std::string name = "big/p" + std::to_string(i) + ".htm";
    server->WriteServer(i % 20 == 1 ? "big/p" + std::to_string(i - 1) + ".htm.LCK" : name, "x");
  }
  CSites::Get().Add(std::move(server->site));
  RemoteFileBrowserParams params;
  params.startSite = 0;
  params.startFolder = u"/big/";
  RemoteFileBrowser browser(params);
  for (auto _ : state) {
    if (!browser.LoadListing(false)) state.SkipWithError("listing failed");
    benchmark::DoNotOptimize(browser.Items().GetCount());
  }
  CSites::Get().RemoveAll();
}
BENCHMARK(BM_ListFolderOfTenThousandEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
