// What printing through the document printer's driver costs, from the
// printer DC to the job folder: a 100-page job of drawn pages (time and job
// size), and one such page on a Letter page at 1200 dots per inch.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/reg/registry.h"
#include "printer/driver/hooks/print_job_drawing.h"
#include "printer/support/devmode/private_devmode.h"

namespace {

namespace fs = std::filesystem;

// The printer registered with the driver, the user's registry and spool
// folder in a scratch folder; each job's folder is measured and removed.
class BenchSpool {
 public:
  BenchSpool() {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Orvanel Skellion", 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const std::string driver = pl::BuiltFile(QUILLORY_SKELLION_DRIVER);
    const std::u16string file(driver.begin(), driver.end());
    RegSetValueExW(key, u"Driver File", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                   static_cast<DWORD>((file.size() + 1) * 2));
    RegCloseKey(key);
  }
  BenchSpool(const BenchSpool&) = delete;
  BenchSpool& operator=(const BenchSpool&) = delete;
  ~BenchSpool() {
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_DATA_HOME");
  }

  // The bytes of the jobs printed since the last call, whose folders go.
  double TakeJobBytes() {
    const fs::path spool = fs::path(scratch_.path()) / "data" / "Orvanel" / "Orvanel Skellion" / "Spool";
    std::uintmax_t bytes = 0;
    for (const auto& job : fs::directory_iterator(spool)) {
      if (!job.is_directory()) continue;
      for (const auto& file : fs::directory_iterator(job)) bytes += file.file_size();
      fs::remove_all(job.path());
    }
    return static_cast<double>(bytes);
  }

 private:
  pl::ScratchFolder scratch_{"drawn-pages-bench"};
};

void PrintJob(SkellionDevMode& mode, int pages) {
  HDC dc = CreateDCW(nullptr, u"Orvanel Skellion", nullptr, &mode);
  DOCINFOW info{sizeof info, u"Bench", nullptr, nullptr, 0};
  StartDocW(dc, &info);
  for (int page = 0; page < pages; ++page) {
    StartPage(dc);
    print_job_test::DrawPage(dc);
    EndPage(dc);
  }
  EndDoc(dc);
  DeleteDC(dc);
}

void HundredPageJob(benchmark::State& state) {
  BenchSpool spool;
  SkellionDevMode mode;
  BuildDefaultDevMode(nullptr, mode);
  for (auto _ : state) {
    PrintJob(mode, 100);
    state.counters["job bytes"] = spool.TakeJobBytes();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(HundredPageJob)->Unit(benchmark::kMillisecond);

void PageAt1200Dpi(benchmark::State& state) {
  BenchSpool spool;
  SkellionDevMode mode;
  BuildDefaultDevMode(nullptr, mode);
  mode.extra.resolution = 1200;
  for (auto _ : state) {
    PrintJob(mode, 1);
    state.counters["job bytes"] = spool.TakeJobBytes();
  }
}
BENCHMARK(PageAt1200Dpi)->Unit(benchmark::kMillisecond);

}  // namespace

// Drawing needs no display, and faces map to the fonts the project pins.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("FONTCONFIG_FILE", pl::SourceFile("platform/gdi/fonts.conf").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
