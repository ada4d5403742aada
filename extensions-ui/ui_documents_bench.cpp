// Opening every UI file the configuration ships: cold, each file's markup
// parsed and its record written, against warm, each summary read back from
// its record.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/config/file_cache.h"
#include "platform/fs/test_files.h"

namespace {

// The folder is walked at the first call and the list is kept for the life of the process, so both
// benchmarks open the same files in the same order.
std::vector<CString>& ShippedUIFiles() {
  static std::vector<CString> files = [] {
    std::vector<CString> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pl::SourceConfigDir())) {
      const auto extension = entry.path().extension();
      if (extension == ".htm" || extension == ".html") paths.emplace_back(pl::FromUtf8(entry.path().string()));
    }
    return paths;
  }();
  return files;
}

// Each document lives for one turn of the loop, so no loaded copy is left over when its path is
// opened again. The counter is assigned, not added to, so it tells the files of the last pass.
void OpenShippedUIFiles(benchmark::State& state) {
  int opened = 0;
  for (const CString& path : ShippedUIFiles()) {
    JSMfcDoc doc;
    if (doc.Open(path)) ++opened;
    benchmark::DoNotOptimize(doc.GetTitleText());
  }
  state.counters["files"] = opened;
}

void BM_ColdOpenOfShippedUIFiles(benchmark::State& state) {
  DocumentTestServices services;
  for (auto _ : state) {
    state.PauseTiming();
    // Runs with the clock stopped, so only the opening counts.
    SaveFileCache(false);
    state.ResumeTiming();
    OpenShippedUIFiles(state);
  }
}
BENCHMARK(BM_ColdOpenOfShippedUIFiles)->Unit(benchmark::kMillisecond);

void BM_WarmOpenOfShippedUIFiles(benchmark::State& state) {
  DocumentTestServices services;
  SaveFileCache(false);
  // This pass outside the timed loop leaves the records that the timed passes read.
  OpenShippedUIFiles(state);
  for (auto _ : state) OpenShippedUIFiles(state);
}
BENCHMARK(BM_WarmOpenOfShippedUIFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
