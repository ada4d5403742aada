// The download estimate of a page with 500 images: the first count, which
// reads every file's size, and later counts served by the size cache.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "shell/app/frames/download/download_size.h"
#include "shell/app/frames/download/file_size_cache.h"

namespace {

constexpr int kImages = 500;

struct Site {
  Site() {
    page.markupBytes = 40000;
    // The trailing slash makes the folder itself the base, so images/picture0.gif resolves beneath
    // it.
    page.baseURL = CString(pl::PathToFileURL(pl::FromNative(folder.path() + "/")));
    for (int i = 0; i < kImages; ++i) {
      const std::string name = "images/picture" + std::to_string(i) + ".gif";
      // Sizes run from 100 to 599 bytes, 174750 in all, or 214750 with the markup.
      folder.Write(name, std::string(static_cast<size_t>(100 + i), 'g'));
      page.dependentURLs.push_back(CString(pl::FromUtf8(name)));
    }
  }
  // Members are built before the constructor body runs, so the folder exists when the files are
  // written, and it lasts as long as the site.
  pl::ScratchFolder folder{"download-bench"};
  DownloadPage page;
};

void BM_DownloadSizeFirst(benchmark::State& state) {
  Site site;
  for (auto _ : state) {
    // A new cache in each iteration makes all 500 lookups misses.
    FileSizeCache cache;
    benchmark::DoNotOptimize(TotalDownloadBytes({site.page}, cache));
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_DownloadSizeFirst)->Unit(benchmark::kMicrosecond);

void BM_DownloadSizeCached(benchmark::State& state) {
  Site site;
  FileSizeCache cache;
  // This untimed count fills the cache. The timed ones still resolve each URL and read each file's
  // status, which a hit needs too.
  TotalDownloadBytes({site.page}, cache);
  for (auto _ : state) benchmark::DoNotOptimize(TotalDownloadBytes({site.page}, cache));
  state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_DownloadSizeCached)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
